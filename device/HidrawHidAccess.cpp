/*
 * Implements HidAccess on Linux hidraw nodes through hidapi and udev. start enumerates the
 * filtered device and opens each node whose report descriptor lists a wanted collection, giving
 * one handle per collection and a reader thread per node. A udev monitor then opens added nodes
 * and closes removed ones. Readers hand input reports to the callback or, in interrupt mode, queue
 * replies that read waits for. Transfers use feature reports unless VORNIK_HID_TRANSFER is
 * "interrupt".
 */
#include "HidrawHidAccess.h"

#include "device/ReportDescriptor.h"
#include "platform/Trace.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <libudev.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vornik {

namespace {

// A reader blocks in poll for at most this long, so the join in closeNode waits up to about this
// long.
constexpr int kReadPollMs = 100; // how often a reader looks at its stop flag
constexpr int kInterruptReplyWaitMs = 1000;
constexpr std::size_t kInputBufferSize = 1024;

std::string nodeName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::vector<std::uint8_t> readReportDescriptor(const std::string& nodePath) {
    // The sysfs copy is tried first and needs no access to the device node. An empty or missing
    // file falls back to an ioctl on the node.
    std::ifstream sysfs("/sys/class/hidraw/" + nodeName(nodePath) + "/device/report_descriptor",
                        std::ios::binary);
    if (sysfs) {
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(sysfs)),
                                        std::istreambuf_iterator<char>());
        if (!bytes.empty())
            return bytes;
    }
    const int fd = ::open(nodePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    std::vector<std::uint8_t> bytes;
    int size = 0;
    hidraw_report_descriptor descriptor{};
    // Any failure leaves an empty result, which openNode treats as a descriptor listing no
    // collections.
    if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE) {
        descriptor.size = static_cast<std::uint32_t>(size);
        if (::ioctl(fd, HIDIOCGRDESC, &descriptor) == 0)
            bytes.assign(descriptor.value, descriptor.value + size);
    }
    ::close(fd);
    return bytes;
}

HidrawHidAccess::Transfer HidrawHidAccess::transferFromEnvironment() {
    return qEnvironmentVariable("VORNIK_HID_TRANSFER") == QLatin1String("interrupt")
               ? Transfer::Interrupt
               : Transfer::Feature;
}

HidrawHidAccess::HidrawHidAccess(Transfer transfer)
    : transfer_(transfer) {}

HidrawHidAccess::~HidrawHidAccess() {
    // stop runs first so that reader threads are joined and devices closed before hidapi shuts
    // down.
    stop();
    hid_exit();
}

void HidrawHidAccess::setFilter(const DEVICE_FILTER& filter) {
    filter_ = filter;
}

void HidrawHidAccess::setCallback(HidInputCallback callback) {
    std::lock_guard lock(callbackMutex_);
    callback_ = std::move(callback);
}

void HidrawHidAccess::notify(std::uint32_t event, std::uint16_t handle,
                             const Collection& collection) {
    if (window_)
        QCoreApplication::postEvent(
            window_, new DeviceNotifyEvent(
                         message_, 1,
                         makeDeviceState(event, handle, collection.usage, collection.usagePage)));
}

bool HidrawHidAccess::start(QObject* window, std::uint32_t message) {
    if (hid_init() != 0) {
        qCWarning(lcDevice) << "hidapi could not start";
        return false;
    }
    window_ = window;
    message_ = message;
    started_ = true;
    // Hot-plug first, so that a node arriving while we enumerate is not missed.
    if (!monitor_) {
        // The monitor is built only while none exists, and stop destroys it. Without a monitor,
        // start still succeeds but sees only the nodes present now.
        udev_ = udev_new();
        monitor_ = udev_ ? udev_monitor_new_from_netlink(udev_, "udev") : nullptr;
        if (monitor_ &&
            udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) == 0 &&
            udev_monitor_enable_receiving(monitor_) == 0) {
            monitorNotifier_ = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_),
                                                                 QSocketNotifier::Read);
            connect(monitorNotifier_.get(), &QSocketNotifier::activated, this,
                    &HidrawHidAccess::onUdevEvent);
        } else {
            qCWarning(lcDevice) << "no udev monitor: keyboards plugged in later are not seen";
        }
    }
    openMatchingNodes();
    return true;
}

void HidrawHidAccess::stop() {
    monitorNotifier_.reset();
    if (monitor_)
        udev_monitor_unref(std::exchange(monitor_, nullptr));
    if (udev_)
        udev_unref(std::exchange(udev_, nullptr));
    closeAllNodes(false);
    started_ = false;
    window_ = nullptr;
}

void HidrawHidAccess::openMatchingNodes() {
    hid_device_info* list = hid_enumerate(static_cast<unsigned short>(filter_.vendorId),
                                          static_cast<unsigned short>(filter_.productId));
    std::vector<std::string> paths;
    // A path listed more than once is kept once. Paths already in nodes_ are skipped below, so
    // re-enumerating keeps their handles.
    for (const hid_device_info* info = list; info; info = info->next)
        if (info->path && std::find(paths.begin(), paths.end(), info->path) == paths.end())
            paths.emplace_back(info->path);
    hid_free_enumeration(list);
    for (const auto& path : paths)
        if (!nodes_.contains(path))
            openNode(path);
}

void HidrawHidAccess::openNode(const std::string& path) {
    std::vector<TopLevelCollection> wanted;
    // Only the top-level collections the filter lists get handles. A node listing none of them is
    // not opened at all.
    for (const auto& c : parseTopLevelCollections(readReportDescriptor(path)))
        if (filterListsCollection(filter_, c.usage, c.usagePage))
            wanted.push_back(c);
    if (wanted.empty())
        return;
    hid_device* device = hid_open_path(path.c_str());
    // The reader gets its own non-blocking descriptor while hidapi's handle serves write and read.
    // Both must open, or neither is kept.
    const int inputFd = device ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (!device || inputFd < 0) {
        qCWarning(lcDevice) << "cannot open" << path.c_str() << "(is the udev rule installed?)";
        if (device)
            hid_close(device);
        return;
    }
    auto node = std::make_unique<Node>();
    node->path = path;
    node->device = device;
    node->inputFd = inputFd;
    for (const auto& c : wanted) {
        // nextHandle_ is 16 bits and wraps. Handle 0 is skipped, so after 65535 the next
        // collection gets 1.
        std::uint16_t handle = nextHandle_++;
        if (handle == 0)
            handle = nextHandle_++; // 0 means "no interface"
        node->handles.push_back(handle);
        collections_[handle] = {c.usage, c.usagePage, node.get()};
    }
    Node* raw = node.get();
    // The node is stored before its reader starts, and the unique_ptr keeps its address fixed. raw
    // therefore stays valid until closeNode erases it after joining the reader.
    nodes_[path] = std::move(node);
    raw->reader = std::thread([this, raw] { readerLoop(raw); });
    // One open notice is posted per handle, after the reader is running.
    for (const auto handle : raw->handles)
        notify(kDeviceOpened, handle, collections_[handle]);
}

void HidrawHidAccess::closeNode(const std::string& path, bool notifyClosures) {
    const auto it = nodes_.find(path);
    if (it == nodes_.end())
        return;
    Node& node = *it->second;
    // The reader sees stopping within one poll interval. Joining it before closing the descriptors
    // keeps it from reading a closed descriptor.
    node.stopping = true;
    if (node.reader.joinable())
        node.reader.join();
    for (const auto handle : node.handles) {
        if (notifyClosures)
            notify(kDeviceClosed, handle, collections_[handle]);
        collections_.erase(handle);
    }
    hid_close(node.device);
    ::close(node.inputFd);
    nodes_.erase(it);
}

void HidrawHidAccess::closeAllNodes(bool notifyClosures) {
    while (!nodes_.empty())
        closeNode(nodes_.begin()->first, notifyClosures);
}

HidrawHidAccess::Node* HidrawHidAccess::nodeOf(std::uint16_t handle) const {
    const auto it = collections_.find(handle);
    return it == collections_.end() ? nullptr : it->second.node;
}

void HidrawHidAccess::readerLoop(Node* node) {
    std::vector<std::uint8_t> buffer(kInputBufferSize);
    while (!node->stopping) {
        // What hidapi's read does, on the reader's own descriptor: a hidraw
        // read gives one whole report, its id first when the device numbers them.
        pollfd ready{node->inputFd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, kReadPollMs);
        int got = 0;
        // EINTR and EAGAIN count as nothing read, and the loop polls again. Any other failure is
        // taken as the node being lost.
        if (polled < 0) {
            got = errno == EINTR ? 0 : -1;
        } else if (polled > 0 && (ready.revents & POLLIN) != 0) {
            const ssize_t n = ::read(node->inputFd, buffer.data(), buffer.size());
            got = n >= 0 ? static_cast<int>(n) : (errno == EAGAIN || errno == EINTR ? 0 : -1);
        } else if (polled > 0) {
            got = -1; // POLLERR, POLLHUP or POLLNVAL with nothing to read: the node is gone
        }
        if (got < 0) {
            // The node is gone (removed, or the kernel dropped it over a
            // suspend); let the owner's thread close it as a removal.
            node->lost = true;
            // closeNode joins this reader, so the close cannot run on the reader's own thread. It
            // runs through a queued call on the thread that owns this object instead.
            QMetaObject::invokeMethod(this, "closeLostNodes", Qt::QueuedConnection);
            return;
        }
        if (got == 0)
            continue;
        const auto length = static_cast<std::size_t>(got);
        if (transfer_ == Transfer::Interrupt) {
            std::lock_guard lock(node->replyMutex);
            // In interrupt mode, a report whose first byte is the report id that read or write is
            // waiting for becomes a reply instead of input. With no id expected, every report goes
            // to the callback.
            if (node->expectedReply == buffer[0]) {
                node->replies.emplace_back(buffer.begin(), buffer.begin() + got);
                node->replyArrived.notify_all();
                continue;
            }
        }
        HidInputCallback callback;
        {
            std::lock_guard lock(callbackMutex_);
            callback = callback_;
        }
        // All input of a node is reported under its first handle, whichever collection sent it.
        if (callback && !node->handles.empty())
            callback(node->handles.front(), buffer.data(), length);
    }
}

// Paths are collected first because closeNode erases from nodes_. Each lost node gets close
// notices, as for a removal.
void HidrawHidAccess::closeLostNodes() {
    std::vector<std::string> lost;
    for (const auto& [path, node] : nodes_)
        if (node->lost)
            lost.push_back(path);
    for (const auto& path : lost)
        closeNode(path, true);
}

void HidrawHidAccess::onUdevEvent() {
    udev_device* device = udev_monitor_receive_device(monitor_);
    if (!device)
        return;
    const char* action = udev_device_get_action(device);
    const char* devnode = udev_device_get_devnode(device);
    if (action && devnode) {
        const std::string path = devnode;
        if (std::strcmp(action, "remove") == 0) {
            closeNode(path, true);
        } else if (std::strcmp(action, "add") == 0 && started_) {
            // A keyboard's nodes arrive one after the other, and the
            // enumeration for the first add already opens those that exist:
            // an add for a node we hold keeps it and the handles given out
            // for it. A node that went away unannounced (its reader saw it
            // go) and came back is closed and opened anew.
            if (const auto it = nodes_.find(path); it != nodes_.end() && it->second->lost)
                closeNode(path, true);
            openMatchingNodes();
        }
    }
    udev_device_unref(device);
}

bool HidrawHidAccess::write(std::uint16_t handle, std::span<const std::uint8_t> report) {
    Node* node = handle == 0 ? nullptr : nodeOf(handle);
    // Handle 0, an unknown handle and an empty report fail without touching the device. The
    // report's first byte is its report id.
    if (!node || report.empty())
        return false;
    if (transfer_ == Transfer::Interrupt) {
        // A reply to an earlier report that was never read is stale now.
        std::lock_guard lock(node->replyMutex);
        // The expected id is set before sending, so a reply that arrives before read is called is
        // already queued and not handed to the callback.
        node->expectedReply = report[0];
        node->replies.clear();
    }
    const int written = transfer_ == Transfer::Feature
                            ? hid_send_feature_report(node->device, report.data(), report.size())
                            : hid_write(node->device, report.data(), report.size());
    if (written < 0)
        qCDebug(lcDevice) << "write failed:" << QString::fromWCharArray(hid_error(node->device));
    return written >= 0;
}

bool HidrawHidAccess::read(std::uint16_t handle, std::span<std::uint8_t> buffer) {
    Node* node = handle == 0 ? nullptr : nodeOf(handle);
    if (!node || buffer.empty())
        return false;
    if (transfer_ == Transfer::Feature) {
        const int got = hid_get_feature_report(node->device, buffer.data(), buffer.size());
        if (got < 0)
            qCDebug(lcDevice) << "read failed:" << QString::fromWCharArray(hid_error(node->device));
        return got >= 0;
    }
    const std::uint8_t reportId = buffer[0];
    std::unique_lock lock(node->replyMutex);
    node->expectedReply = reportId;
    // The wait lasts up to kInterruptReplyWaitMs, and the predicate drops queued replies that
    // start with another id. For example, with replies 0x05 and 0x06 queued and 0x06 asked for,
    // 0x05 is discarded. Replies are never empty, because the reader queues only reads of at least
    // one byte.
    const bool arrived =
        node->replyArrived.wait_for(lock, std::chrono::milliseconds(kInterruptReplyWaitMs), [&] {
            while (!node->replies.empty() && node->replies.front().front() != reportId)
                node->replies.pop_front();
            return !node->replies.empty();
        });
    // Cleared whether or not a reply came, so later reports with this id reach the callback again.
    node->expectedReply.reset();
    if (!arrived)
        return false;
    const auto reply = std::move(node->replies.front());
    // Only the first matching reply is used and any later ones are dropped. The copy is
    // zero-padded or cut to the buffer's size.
    node->replies.clear();
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    std::copy_n(reply.begin(), std::min(reply.size(), buffer.size()), buffer.begin());
    return true;
}

} // namespace vornik
