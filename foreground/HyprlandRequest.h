#pragma once

#include <QObject>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QSocketNotifier;
class QTimer;

namespace vornik {

// One request on Hyprland's request socket, read by the event loop of the
// thread that made it: Hyprland writes its reply and closes the connection.
// `done` gets the reply, or nothing when the socket cannot be reached, the
// reply does not end within `limit` or grows past any sane size. It is called
// at most once, from the event loop, never from the constructor; the owner
// may deleteLater() the request from inside it.
class HyprlandRequest final : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<std::string>)>;

    HyprlandRequest(const std::filesystem::path& socket, std::string_view request,
                    std::chrono::milliseconds limit, Done done, QObject* parent = nullptr);
    ~HyprlandRequest() override;

    // Stops listening: `done` is not called any more.
    void abandon();

private:
    void readAvailable();
    void finish(std::optional<std::string> reply);

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> deadline_;
    std::string reply_;
    Done done_;
};

} // namespace vornik
