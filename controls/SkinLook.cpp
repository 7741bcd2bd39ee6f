#include "controls/SkinLook.h"

#include "controls/ImageFile.h"

#include <utility>

namespace vornik {

SkinLook::SkinLook(QImage image)
    : source_(std::make_shared<Source>()) {
    source_->image = std::move(image);
    source_->decoded = true;
}

SkinLook SkinLook::FromFile(std::filesystem::path file) {
    SkinLook look;
    look.source_ = std::make_shared<Source>();
    look.source_->file = std::move(file);
    return look;
}

void SkinLook::DecodeAhead() const {
    if (!source_ || source_->decoded || source_->ahead.valid())
        return;
    source_->ahead = std::async(std::launch::async, [file = source_->file] {
        QImage image;
        LoadImageFile(file, image);
        return image;
    });
}

const QImage& SkinLook::image() const {
    static const QImage none;
    if (!source_)
        return none;
    if (!source_->decoded) {
        source_->decoded = true;
        if (source_->ahead.valid())
            source_->image = source_->ahead.get();
        else
            LoadImageFile(source_->file, source_->image);
    }
    return source_->image;
}

bool SkinLook::isDecoded() const {
    return !source_ || source_->decoded;
}

} // namespace vornik
