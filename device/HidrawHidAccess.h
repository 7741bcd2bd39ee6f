#pragma once

#include "device/HidAccess.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct hid_device_;
struct udev;
struct udev_monitor;
class QSocketNotifier;

namespace vornik {

// The real keyboard: its hidraw nodes opened through hidapi, every top-level
// collection of a node's report descriptor one interface, arrival and removal
// followed through a udev monitor. Input reports are read on one thread per
// node and handed to the callback.
//
// Threads: everything but the readers runs on the thread that owns this
// object, and only that thread touches the hidapi handles (hidapi's calls on
// one handle are not safe from two threads: a read frees the error text that
// a feature report on another thread may be writing). Each reader reads its
// node through a descriptor of its own, and shares with the owner only the
// stop flag, the interrupt replies (under replyMutex) and the callback
// (under callbackMutex_).
class HidrawHidAccess : public QObject, public HidAccess {
    Q_OBJECT

public:
    // Feature reports (SET_REPORT / GET_REPORT on the control pipe) carry
    // commands and replies unless VORNIK_HID_TRANSFER=interrupt selects
    // output and input reports.
    enum class Transfer { Feature, Interrupt };
    [[nodiscard]] static Transfer transferFromEnvironment();

    explicit HidrawHidAccess(Transfer transfer = transferFromEnvironment());
    ~HidrawHidAccess() override;

    void stop() override;
    void setFilter(const DEVICE_FILTER& filter) override;
    void setCallback(HidInputCallback callback) override;
    bool start(QObject* window, std::uint32_t message) override;
    bool write(std::uint16_t handle, std::span<const std::uint8_t> report) override;
    bool read(std::uint16_t handle, std::span<std::uint8_t> buffer) override;

private:
    struct Node {
        std::string path;
        hid_device_* device = nullptr; // the owner's: commands and replies
        int inputFd = -1;              // the reader's: input reports
        std::vector<std::uint16_t> handles;
        std::thread reader;
        std::atomic<bool> stopping{false};
        std::atomic<bool> lost{false}; // set by the reader when the node went away
        // Interrupt transfers: the report id of the last output report, whose
        // reply (an input report with that id) is kept for read() from the
        // moment of the write, since the keyboard may answer before read()
        // is called.
        std::mutex replyMutex;
        std::condition_variable replyArrived;
        std::optional<std::uint8_t> expectedReply;
        std::deque<std::vector<std::uint8_t>> replies;
    };
    struct Collection {
        std::uint16_t usage;
        std::uint16_t usagePage;
        Node* node;
    };

    void openMatchingNodes();
    void openNode(const std::string& path);
    void closeNode(const std::string& path, bool notifyClosures);
    void closeAllNodes(bool notifyClosures);
    void readerLoop(Node* node);
    // Queued by a reader whose node went away.
    Q_INVOKABLE void closeLostNodes();
    void onUdevEvent();
    void notify(std::uint32_t event, std::uint16_t handle, const Collection& collection);
    Node* nodeOf(std::uint16_t handle) const;

    Transfer transfer_;
    DEVICE_FILTER filter_{};
    std::mutex callbackMutex_;
    HidInputCallback callback_;
    QPointer<QObject> window_;
    std::uint32_t message_ = 0;
    bool started_ = false;
    std::map<std::string, std::unique_ptr<Node>> nodes_;
    std::map<std::uint16_t, Collection> collections_;
    std::uint16_t nextHandle_ = 1;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> monitorNotifier_;
};

// The report descriptor of a hidraw node (/dev/hidrawN): from sysfs, else
// from the node itself. Empty when neither can be read.
[[nodiscard]] std::vector<std::uint8_t> readReportDescriptor(const std::string& nodePath);

} // namespace vornik
