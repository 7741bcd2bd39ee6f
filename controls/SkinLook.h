#pragma once

#include <QImage>

#include <filesystem>
#include <future>
#include <memory>

namespace vornik {

// One full-window look of a skin (its normal, hover, pressed or disabled
// picture), shared by every control cut from it. A look named by its file is
// decoded the first time a control is drawn in it, so a window opens with
// only the looks it shows and the others cost nothing until the pointer or a
// state change asks for them.
class SkinLook {
public:
    SkinLook() = default;
    // A look already in memory. Implicit, so that an image can stand wherever
    // a look is asked for.
    SkinLook(QImage image); // NOLINT(google-explicit-constructor)

    // The look in `file`, read through the user's look cache when first
    // needed; a file that cannot be decoded gives a null image.
    [[nodiscard]] static SkinLook FromFile(std::filesystem::path file);

    // Starts decoding the file on a thread of its own, for a look the window
    // will show at once: its first paint then finds it ready, or waits only
    // for the rest. Does nothing for a look already decoded or on its way.
    void DecodeAhead() const;

    // The decoded look; null when there is none.
    [[nodiscard]] const QImage& image() const;
    // Whether image() has nothing to decode any more.
    [[nodiscard]] bool isDecoded() const;

private:
    struct Source {
        // A decoding not begun is dropped, one under way is waited for: no
        // thread decodes for a look that is gone, nor past the program's end.
        ~Source();
        std::filesystem::path file;
        QImage image;
        bool decoded = false;
        std::future<QImage> ahead; // the decoding started by DecodeAhead
    };
    std::shared_ptr<Source> source_;
};

} // namespace vornik
