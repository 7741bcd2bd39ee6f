/*
 * Emulates the keyboard's hidraw nodes inside a umockdev testbed, so programs run against it find
 * and talk to a simulated keyboard. plugged() adds a USB device and, for each recorded node, a USB
 * interface, a hid device and a hidraw device whose /dev file is a symlink to a pseudo-terminal;
 * an ioctl handler then answers that file's ioctls, reads and writes. Handlers run on umockdev's
 * worker thread and hand work to the SimServer thread with post(). There, reports queue per node,
 * and a byte on the pseudo-terminal signals readiness to poll(). unplugged() undoes all of this,
 * and input() routes keyboard reports to the node that declares them.
 */
#include "HidrawTestbed.h"

#include "tools/kbsim/SimServer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <linux/input.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <umockdev.h>
#include <unistd.h>

namespace vornik::kbsim {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Device path under which plugNode places every USB interface of the emulated keyboard.
constexpr const char* kUsbDevice = "pci0000:00/0000:00:14.0/usb1/1-2";
// Used as the major part of each hidraw device's dev number; the minor comes from the devnode's
// trailing digits.
constexpr const char* kHidrawMajor = "240";
constexpr std::uint16_t kVendorPage = 0xFF00;
// Byte written to the pseudo-terminal so its other end polls readable; silence() flushes it away
// again.
constexpr char kDoorbell = '!';

// The hidraw ioctls whose size is part of the request number.
constexpr unsigned kNrRawName = _IOC_NR(HIDIOCGRAWNAME(0));
constexpr unsigned kNrRawPhys = _IOC_NR(HIDIOCGRAWPHYS(0));
constexpr unsigned kNrSetFeature = _IOC_NR(HIDIOCSFEATURE(0));
constexpr unsigned kNrGetFeature = _IOC_NR(HIDIOCGFEATURE(0));
constexpr unsigned kNrRawUniq = _IOC_NR(HIDIOCGRAWUNIQ(0));

// Parses the whole text as hex. A partial parse such as "12zz", a value above 0xFFFF, or anything
// stoul throws on gives the fallback; "0090" gives 0x90.
std::uint16_t hexNumber(const std::string& text, std::uint16_t fallback) {
    try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(text, &used, 16);
        return used == text.size() && value <= 0xFFFF ? static_cast<std::uint16_t>(value)
                                                      : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

std::string orDefault(const std::string& value, const std::string& fallback) {
    return value.empty() ? fallback : value;
}

// Returns everything after the last slash: "/dev/hidraw3" gives "hidraw3", and a name without a
// slash comes back whole.
std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// One emulated hidraw node: its device paths, recorded identity and descriptor, pseudo-terminal
// pair and report queue. Fields marked for the simulator thread are touched only inside posted
// tasks; gone is atomic because the worker thread checks it too.
struct HidrawTestbed::Node {
    SimServer* server = nullptr;
    std::string devnode; // /dev/hidrawN
    std::string hidrawPath, hidPath, interfacePath;
    Bytes descriptor;
    std::vector<TopLevelCollection> collections;
    std::string name, phys, uniq;
    std::uint16_t vendor = 0, product = 0;
    int interfaceNumber = 0;
    // The node's own reference, released in the destructor once the node sits in removed_.
    UMockdevIoctlBase* handler = nullptr;
    int master = -1; // the pseudo-terminal's end we write the readiness byte to
    int slave = -1;  // our own hold on the node's end, to take the byte back
    // Set once by remove() and never cleared. Once it is set, ioctls fail with ENODEV and reads
    // with EIO.
    std::atomic<bool> gone{false};
    // Simulator thread only.
    std::deque<Bytes> queue;
    // Reads that found the queue empty, each holding a client reference. The next reports answer
    // them in arrival order.
    std::deque<UMockdevIoctlClient*> waitingReads;

    // The interface a report with this id belongs to: the vendor collection
    // that declares it, else the node's only collection.
    [[nodiscard]] std::uint16_t usageFor(std::uint8_t reportId) const {
        // Example: with vendor collections of usage 1 holding ids {5,6} and usage 2 holding {7},
        // report id 7 gives 2. An id that no vendor collection lists gives 0, unless the node has
        // just one collection.
        for (const auto& c : collections)
            if (c.usagePage == kVendorPage &&
                std::find(c.reportIds.begin(), c.reportIds.end(), reportId) != c.reportIds.end())
                return c.usage;
        return collections.size() == 1 ? collections.front().usage : 0;
    }
    // A vendor collection with no report ids accepts every report of its usage. Only the first
    // collection matching the usage is consulted.
    [[nodiscard]] bool declaresInput(std::uint16_t usage, std::uint8_t reportId) const {
        for (const auto& c : collections)
            if (c.usagePage == kVendorPage && c.usage == usage)
                return c.reportIds.empty() || std::find(c.reportIds.begin(), c.reportIds.end(),
                                                        reportId) != c.reportIds.end();
        return false;
    }

    // One byte on the master makes the node's end readable for poll(); a failed write is ignored.
    void ring() { [[maybe_unused]] const auto n = ::write(master, &kDoorbell, 1); }
    // Flushes the input of the terminal's end, taking back the doorbell byte, so poll() stops
    // reporting readiness.
    void silence() { ::tcflush(slave, TCIFLUSH); }

    // Simulator thread: a report for the node's reader.
    void enqueue(Bytes report) {
        // After removal, reports are dropped silently.
        if (gone)
            return;
        // A waiting read takes the report at once, so the queue only fills when nobody is waiting.
        if (!waitingReads.empty()) {
            deliver(waitingReads.front(), report);
            waitingReads.pop_front();
            return;
        }
        if (queue.size() >= kQueueLimit)
            return; // hidraw drops what its full buffer cannot take
        queue.push_back(std::move(report));
        // Rung only on the step from empty to one entry. The byte stays until the queue drains, so
        // one byte covers any number of queued reports.
        if (queue.size() == 1)
            ring();
    }

    // Copies at most the reader's buffer length (a negative data_len counts as 0) and completes
    // with that count. A 64-byte report read into 32 bytes returns 32 and loses the rest. Drops
    // the reference taken when the read was posted.
    static void deliver(UMockdevIoctlClient* client, const Bytes& report) {
        UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
        const auto length = std::min<std::size_t>(
            report.size(), static_cast<std::size_t>(std::max(arg->data_len, 0)));
        Bytes copy(report.begin(), report.begin() + static_cast<std::ptrdiff_t>(length));
        umockdev_ioctl_data_update(arg, 0, copy.data(), static_cast<int>(copy.size()));
        umockdev_ioctl_client_complete(client, static_cast<long>(length), 0);
        g_object_unref(client);
    }

    // Simulator thread: a read from the node's program.
    void read(UMockdevIoctlClient* client) {
        // A read after removal fails with EIO and releases its reference.
        if (gone) {
            umockdev_ioctl_client_complete(client, -1, EIO);
            g_object_unref(client);
        } else if (!queue.empty()) {
            deliver(client, queue.front());
            queue.pop_front();
            // Silenced only when the last report is taken; while reports remain, the byte stays
            // and poll() keeps reporting readiness.
            if (queue.empty())
                silence();
        } else {
            // The reference taken in onRead stays with the waiting client until a report or
            // removal completes it.
            waitingReads.push_back(client);
        }
    }

    // Simulator thread: the node went with the keyboard.
    void remove() {
        // Set before the waiters are failed, so any report enqueued afterwards is dropped.
        gone = true;
        for (auto* client : waitingReads) {
            umockdev_ioctl_client_complete(client, -1, EIO);
            g_object_unref(client);
        }
        waitingReads.clear();
        // Queued reports are discarded; a later plug creates fresh nodes.
        queue.clear();
    }

    static void answer(UMockdevIoctlClient* client, long result, int error = 0) {
        umockdev_ioctl_client_complete(client, result, error);
    }

    // Copies the string with its terminating zero, cut to the ioctl's size, and answers with the
    // byte count: "abc" into size 2 gives "ab" with no zero. Answers EFAULT when the buffer cannot
    // be resolved.
    static void copyString(UMockdevIoctlClient* client, const std::string& text, unsigned size) {
        UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
        UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(arg, 0, size, nullptr);
        if (!buffer)
            return answer(client, -1, EFAULT);
        const auto length = std::min<std::size_t>(text.size() + 1, size);
        std::memcpy(buffer->data, text.c_str(), length);
        answer(client, static_cast<long>(length));
    }

    // umockdev's worker thread.
    static gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
        // Fixed-size requests are matched whole. The string and feature requests carry their
        // buffer length in the request number, so they are matched by type and number, and the
        // size is read from the request. Every branch completes the client and returns TRUE to
        // claim the request.
        auto* node = static_cast<Node*>(data);
        if (node->gone) {
            answer(client, -1, ENODEV);
            return TRUE;
        }
        const auto request = static_cast<unsigned>(umockdev_ioctl_client_get_request(client));
        UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
        // Writes the descriptor length as an int into the caller's buffer.
        if (request == HIDIOCGRDESCSIZE) {
            UMockdevIoctlData* size = umockdev_ioctl_data_resolve(arg, 0, sizeof(int), nullptr);
            if (!size)
                return answer(client, -1, EFAULT), TRUE;
            const int value = static_cast<int>(node->descriptor.size());
            std::memcpy(size->data, &value, sizeof value);
            return answer(client, 0), TRUE;
        }
        // The caller sets descriptor->size. A size above HID_MAX_DESCRIPTOR_SIZE - 1 gives EINVAL;
        // otherwise at most the recorded descriptor's length is copied.
        if (request == HIDIOCGRDESC) {
            UMockdevIoctlData* out =
                umockdev_ioctl_data_resolve(arg, 0, sizeof(hidraw_report_descriptor), nullptr);
            if (!out)
                return answer(client, -1, EFAULT), TRUE;
            auto* descriptor = reinterpret_cast<hidraw_report_descriptor*>(out->data);
            if (descriptor->size > HID_MAX_DESCRIPTOR_SIZE - 1)
                return answer(client, -1, EINVAL), TRUE;
            std::memcpy(descriptor->value, node->descriptor.data(),
                        std::min<std::size_t>(descriptor->size, node->descriptor.size()));
            return answer(client, 0), TRUE;
        }
        if (request == HIDIOCGRAWINFO) {
            UMockdevIoctlData* out =
                umockdev_ioctl_data_resolve(arg, 0, sizeof(hidraw_devinfo), nullptr);
            if (!out)
                return answer(client, -1, EFAULT), TRUE;
            // The bus is always reported as USB, with the node's vendor and product.
            hidraw_devinfo info{BUS_USB, static_cast<__s16>(node->vendor),
                                static_cast<__s16>(node->product)};
            std::memcpy(out->data, &info, sizeof info);
            return answer(client, 0), TRUE;
        }
        // Any request outside the 'H' family gets ENOTTY.
        if (_IOC_TYPE(request) != 'H')
            return answer(client, -1, ENOTTY), TRUE;
        // The buffer size encoded in the request, e.g. HIDIOCGRAWNAME(256) gives 256.
        const unsigned size = _IOC_SIZE(request);
        switch (_IOC_NR(request)) {
        case kNrRawName:
            copyString(client, node->name, size);
            return TRUE;
        case kNrRawPhys:
            copyString(client, node->phys, size);
            return TRUE;
        case kNrRawUniq:
            copyString(client, node->uniq, size);
            return TRUE;
        case kNrSetFeature:
        case kNrGetFeature: {
            UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(arg, 0, size, nullptr);
            // An empty buffer has no report id byte to route by.
            if (!buffer || size == 0)
                return answer(client, -1, EINVAL), TRUE;
            // Keeps the client alive for the posted task, which completes it and releases the
            // reference.
            g_object_ref(client);
            const bool set = _IOC_NR(request) == kNrSetFeature;
            // Copied here because the posted task runs later on the simulator thread; byte 0 is
            // the report id used for routing.
            const Bytes report(buffer->data, buffer->data + size);
            node->server->post([node, client, buffer, report, set] {
                const std::uint16_t usage = node->usageFor(report[0]);
                if (node->gone) {
                    answer(client, -1, ENODEV);
                } else if (set) {
                    // A set feature report succeeds with its full length, or fails with ENODEV
                    // when the host write fails.
                    const bool sent = node->server->hostWrite(usage, report);
                    answer(client, sent ? static_cast<long>(report.size()) : -1, sent ? 0 : ENODEV);
                } else if (auto reply = node->server->hostRead(usage, report.size(), report[0])) {
                    const auto length = std::min(reply->size(), report.size());
                    std::memcpy(buffer->data, reply->data(), length);
                    answer(client, static_cast<long>(length));
                } else {
                    answer(client, -1, EPIPE); // the keyboard stalls a request it has no answer to
                }
                g_object_unref(client);
            });
            return TRUE;
        }
        default:
            return answer(client, -1, EINVAL), TRUE;
        }
    }

    static gboolean onRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
        auto* node = static_cast<Node*>(data);
        // The reference is held until the simulator thread completes the read.
        g_object_ref(client);
        node->server->post([node, client] { node->read(client); });
        return TRUE;
    }

    static gboolean onWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
        auto* node = static_cast<Node*>(data);
        UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
        // Copies the written bytes. A negative data_len counts as empty and fails with EINVAL.
        const Bytes report(arg->data, arg->data + std::max(arg->data_len, 0));
        if (node->gone || report.empty()) {
            answer(client, -1, node->gone ? ENODEV : EINVAL);
            return TRUE;
        }
        g_object_ref(client);
        node->server->post([node, client, report] {
            SimServer& server = *node->server;
            const std::uint16_t usage = node->usageFor(report[0]);
            // gone is checked again because the node may have gone between posting and running.
            const bool sent = !node->gone && server.hostWrite(usage, report);
            answer(client, sent ? static_cast<long>(report.size()) : -1, sent ? 0 : ENODEV);
            g_object_unref(client);
            // A query that came as an output report is answered on the
            // interrupt pipe once the keyboard has its reply ready.
            const auto reply = sent ? server.pendingReply() : std::nullopt;
            // Only a reply for the same usage as the written report is scheduled here.
            if (!reply || reply->usage != usage)
                return;
            // Without timing checks the reply goes out with no delay; otherwise it goes out after
            // readyAfter.
            const auto ready = server.checksTiming() ? reply->readyAfter : Micros{0};
            server.post(
                [node, reply = *reply] {
                    // When sendReply yields nothing, no report is queued; if the node has gone by
                    // then, enqueue drops the report.
                    if (auto bytes = node->server->sendReply(reply))
                        node->enqueue(std::move(*bytes));
                },
                ready);
        });
        return TRUE;
    }
};

// Registers as a port of the server at once; nothing is emulated until plugged().
HidrawTestbed::HidrawTestbed(SimServer& server, DiagnosticRecord keyboard)
    : server_(server)
    , keyboard_(std::move(keyboard))
    , testbed_(umockdev_testbed_new()) {
    server_.addPort(this);
}

// Unplugs first so every node ends up in removed_, then releases the testbed and each node's ioctl
// handler.
HidrawTestbed::~HidrawTestbed() {
    if (plugged_)
        unplugged();
    g_object_unref(testbed_);
    for (const auto& node : removed_)
        if (node->handler)
            g_object_unref(node->handler);
}

// The testbed's root directory, under which the /dev files and the ioctl sockets lie; empty when
// umockdev returns none.
std::string HidrawTestbed::rootDir() const {
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    std::string out = root ? root : "";
    g_free(root);
    return out;
}

// A second plug without an unplug in between does nothing.
void HidrawTestbed::plugged() {
    if (plugged_)
        return;
    plugged_ = true;
    // The first recorded node supplies the USB device's attributes. With no nodes, the built-in
    // defaults are used and no hidraw node appears.
    const RecordNode* first = keyboard_.nodes.empty() ? nullptr : &keyboard_.nodes.front();
    const auto usbField = [&](const char* key, const std::string& fallback) {
        return first ? orDefault(first->field(key), fallback) : fallback;
    };
    const std::string vendor = usbField("idVendor", "258a");
    const std::string product = usbField("idProduct", "0090");
    const std::string manufacturer = usbField("manufacturer", "");
    const std::string productName = usbField("product", "");
    const std::string serial = usbField("serial", "");
    // Decimal vendor/product made from the hex fields: "258a" and "0090" give "9610/144". Text
    // that doesn't parse gives 0.
    const std::string productProperty =
        std::to_string(hexNumber(vendor, 0)) + "/" + std::to_string(hexNumber(product, 0));
    // The first nullptr ends the sysfs attributes and the second ends the udev properties.
    gchar* usb = umockdev_testbed_add_device(
        testbed_, "usb", kUsbDevice, nullptr, "idVendor", vendor.c_str(), "idProduct",
        product.c_str(), "manufacturer", manufacturer.c_str(), "product", productName.c_str(),
        "serial", serial.c_str(), "bcdDevice", usbField("bcdDevice", "0100").c_str(),
        "bDeviceClass", "00", "busnum", "1", "devnum", "5", "speed", "12", nullptr, "DEVTYPE",
        "usb_device", "PRODUCT", productProperty.c_str(), nullptr);
    usbPath_ = usb ? usb : "";
    g_free(usb);
    // The add uevent is sent only when the device was created.
    if (!usbPath_.empty())
        umockdev_testbed_uevent(testbed_, usbPath_.c_str(), "add");

    int index = 0;
    for (const auto& record : keyboard_.nodes) {
        auto node = std::make_shared<Node>();
        node->server = &server_;
        // A devnode without the /dev/ prefix is reduced to its base name under /dev, e.g.
        // "hidraw2" becomes "/dev/hidraw2".
        node->devnode = record.devnode.rfind("/dev/", 0) == 0 ? record.devnode
                                                              : "/dev/" + baseName(record.devnode);
        node->descriptor = record.reportDescriptor;
        node->collections = parseTopLevelCollections(node->descriptor);
        node->vendor = hexNumber(orDefault(record.field("idVendor"), vendor), 0);
        node->product = hexNumber(orDefault(record.field("idProduct"), product), 0);
        // bInterfaceNumber is read as hex, falling back to the node's position in the record.
        node->interfaceNumber =
            hexNumber(record.field("bInterfaceNumber"), static_cast<std::uint16_t>(index));
        // When HID_NAME is missing, the manufacturer and product names are joined with a space.
        node->name = orDefault(record.field("HID_NAME"), manufacturer + " " + productName);
        node->phys = orDefault(record.field("HID_PHYS"),
                               "usb-0000:00:14.0-2/input" + std::to_string(node->interfaceNumber));
        node->uniq = orDefault(record.field("HID_UNIQ"), serial);
        // The node is stored even when plugging fails partway, so unplugged() still tears down
        // whatever was created.
        plugNode(*node);
        live_.push_back(std::move(node));
        ++index;
    }
}

// Creates the interface, hid and hidraw devices in that order, each below the previous one, then
// the /dev file and its handler. The add uevents for the three devices go out only after the
// handler is attached.
void HidrawTestbed::plugNode(Node& node) {
    char number[8];
    // Two hex digits, e.g. interface 1 gives "01".
    std::snprintf(number, sizeof number, "%02x", node.interfaceNumber);
    const std::string interfaceName =
        std::string(kUsbDevice) + "/1-2:1." + std::to_string(node.interfaceNumber);
    gchar* interface = umockdev_testbed_add_device(
        testbed_, "usb", interfaceName.c_str(), nullptr, "bInterfaceNumber", number,
        "bInterfaceClass", "03", nullptr, "DEVTYPE", "usb_interface", nullptr);
    node.interfacePath = interface ? interface : "";
    g_free(interface);

    // Counts across every testbed in the process and never resets, so each hid device name
    // differs, e.g. "0003:258A:0090.0001" for the first.
    static int hidInstance = 0;
    char hidName[64];
    std::snprintf(hidName, sizeof hidName, "0003:%04X:%04X.%04X", node.vendor, node.product,
                  ++hidInstance);
    char hidId[64];
    std::snprintf(hidId, sizeof hidId, "0003:%08X:%08X", node.vendor, node.product);
    const std::string hidFull = interfaceName + "/" + hidName;
    gchar* hid = umockdev_testbed_add_device(
        testbed_, "hid", hidFull.c_str(), nullptr, nullptr, "HID_ID", hidId, "HID_NAME",
        node.name.c_str(), "HID_PHYS", node.phys.c_str(), "HID_UNIQ", node.uniq.c_str(), nullptr);
    node.hidPath = hid ? hid : "";
    g_free(hid);
    // The recorded report descriptor is exposed as a binary attribute of the hid device.
    if (!node.hidPath.empty())
        umockdev_testbed_set_attribute_binary(testbed_, node.hidPath.c_str(), "report_descriptor",
                                              node.descriptor.data(),
                                              static_cast<int>(node.descriptor.size()));

    // The devnode's trailing digits give the minor: "/dev/hidraw3" gives "3", and a name with no
    // trailing digits gives "0".
    const std::string minor = node.devnode.substr(node.devnode.find_last_not_of("0123456789") + 1);
    const std::string dev = std::string(kHidrawMajor) + ":" + (minor.empty() ? "0" : minor);
    const std::string rawFull = hidFull + "/hidraw/" + baseName(node.devnode);
    gchar* raw = umockdev_testbed_add_device(testbed_, "hidraw", rawFull.c_str(), nullptr, "dev",
                                             dev.c_str(), nullptr, "DEVNAME", node.devnode.c_str(),
                                             "MAJOR", kHidrawMajor, "MINOR",
                                             (minor.empty() ? "0" : minor.c_str()), nullptr);
    node.hidrawPath = raw ? raw : "";
    g_free(raw);
    // Without a hidraw device, no /dev file, terminal or handler is set up for the node.
    if (node.hidrawPath.empty())
        return;
    // The device link points two levels up, at the hid device.
    umockdev_testbed_set_attribute_link(testbed_, node.hidrawPath.c_str(), "device", "../..");

    // The node itself: a pseudo-terminal, so that poll() tells readiness.
    char terminal[256] = {};
    if (::openpty(&node.master, &node.slave, terminal, nullptr, nullptr) != 0) {
        std::fprintf(stderr, "vornik-kbsim: no pseudo-terminal for %s: %s\n", node.devnode.c_str(),
                     std::strerror(errno));
        return;
    }
    ::fcntl(node.master, F_SETFD, FD_CLOEXEC);
    ::fcntl(node.slave, F_SETFD, FD_CLOEXEC);
    ::fcntl(node.slave, F_SETFL, O_NONBLOCK);
    // Raw mode on the master, so the doorbell byte passes the line discipline unchanged.
    termios raw_mode{};
    ::tcgetattr(node.master, &raw_mode);
    ::cfmakeraw(&raw_mode);
    ::tcsetattr(node.master, TCSANOW, &raw_mode);
    // When a node mode is set, it is applied to the terminal end that the /dev symlink points to.
    if (nodeMode_)
        ::fchmod(node.slave, *nodeMode_);
    // The /dev path inside the testbed root is replaced by a symlink to the terminal; filesystem
    // errors are ignored.
    const auto devFile = std::filesystem::path(rootDir()) / node.devnode.substr(1);
    std::error_code ignored;
    std::filesystem::create_directories(devFile.parent_path(), ignored);
    std::filesystem::remove(devFile, ignored);
    std::filesystem::create_symlink(terminal, devFile, ignored);

    // The handlers get the node's address, so the node must outlive them; unplugged() keeps it in
    // removed_ for that reason.
    node.handler = umockdev_ioctl_base_new();
    g_signal_connect(node.handler, "handle-ioctl", G_CALLBACK(&Node::onIoctl), &node);
    g_signal_connect(node.handler, "handle-read", G_CALLBACK(&Node::onRead), &node);
    g_signal_connect(node.handler, "handle-write", G_CALLBACK(&Node::onWrite), &node);
    GError* error = nullptr;
    // A failed attach is only reported on stderr, and the devices are still announced.
    if (!umockdev_testbed_attach_ioctl(testbed_, node.devnode.c_str(), node.handler, &error)) {
        std::fprintf(stderr, "vornik-kbsim: cannot emulate %s: %s\n", node.devnode.c_str(),
                     error ? error->message : "unknown error");
        g_clear_error(&error);
    }
    for (const auto& path : {node.interfacePath, node.hidPath, node.hidrawPath})
        if (!path.empty())
            umockdev_testbed_uevent(testbed_, path.c_str(), "add");
}

// Tears down in reverse order: fails waiting reads, hangs up the terminal, sends remove uevents,
// detaches the handler and then removes the devices.
void HidrawTestbed::unplugNode(Node& node) {
    node.remove();
    // Readers see the node hang up, as when hidraw loses its device.
    if (node.master >= 0)
        ::close(std::exchange(node.master, -1));
    for (const auto& path : {node.hidrawPath, node.hidPath, node.interfacePath})
        if (!path.empty())
            umockdev_testbed_uevent(testbed_, path.c_str(), "remove");
    if (node.handler) {
        umockdev_testbed_detach_ioctl(testbed_, node.devnode.c_str(), nullptr);
        // The listener is gone but its socket stays; the next plug listens anew.
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(rootDir()) / "ioctl" / node.devnode.substr(1),
                                ignored);
    }
    // The slave is closed only after the handler is detached.
    if (node.slave >= 0)
        ::close(std::exchange(node.slave, -1));
    for (const auto& path : {node.hidrawPath, node.hidPath, node.interfacePath})
        if (!path.empty())
            umockdev_testbed_remove_device(testbed_, path.c_str());
}

// Nodes move to removed_ instead of being destroyed, because posted tasks and ioctl handlers hold
// raw pointers to them.
void HidrawTestbed::unplugged() {
    if (!plugged_)
        return;
    plugged_ = false;
    for (auto& node : live_) {
        unplugNode(*node);
        removed_.push_back(std::move(node));
    }
    live_.clear();
    // The USB device goes last, after all of its interfaces.
    if (!usbPath_.empty()) {
        umockdev_testbed_uevent(testbed_, usbPath_.c_str(), "remove");
        umockdev_testbed_remove_device(testbed_, usbPath_.c_str());
        usbPath_.clear();
    }
}

// An empty report is ignored; otherwise byte 0 is the report id.
void HidrawTestbed::input(std::uint16_t usage, std::span<const std::uint8_t> report) {
    if (report.empty())
        return;
    // The first live node that declares the usage and id gets the report; no other node sees it.
    for (const auto& node : live_) {
        if (!node->declaresInput(usage, report[0]))
            continue;
        node->enqueue(Bytes(report.begin(), report.end()));
        return;
    }
    // The kernel passes on only reports its interface declares.
    std::fprintf(stderr,
                 "vornik-kbsim: report id %02X is no input report of interface %u; the kernel "
                 "drops it\n",
                 report[0], usage);
}

} // namespace vornik::kbsim
