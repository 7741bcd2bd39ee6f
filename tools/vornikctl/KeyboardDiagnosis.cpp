/*
 * Finds the keyboard's hidraw nodes through udev and gathers what a support report needs: the
 * user, the installed udev rules and, for each node, its USB and HID identity, report descriptor
 * collections, permissions and whether this user can open it. diagnoseKeyboardNodes fills a
 * KeyboardDiagnosis with record fields, one RecordNode per keyboard node sorted by path, problems
 * in plain words, and commandNode, the node whose descriptor has the vendor command collection.
 * askTheKeyboard must run afterwards, because it talks only to that commandNode. It sends two
 * queries through ask and adds the answers, or the failures, to the same record.
 */
#include "KeyboardDiagnosis.h"

#include "device/ReportDescriptor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <libudev.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vornik {

namespace {

// The vendor and product values a node's HID_ID must carry for the node to count as the keyboard.
constexpr unsigned kVendor = 0x258A;
constexpr unsigned kProduct = 0x0090;
// A top-level collection with this usage page and usage marks the node used for commands.
constexpr std::uint16_t kVendorPage = 0xFF00;
constexpr std::uint16_t kCommandUsage = 2;
// The waits of the keyboard's protocol: after each command report, and
// before the reply to the long active-slot query can be read.
constexpr auto kPacing = std::chrono::milliseconds(20);
constexpr auto kLongQueryWait = std::chrono::milliseconds(100);
// How long the interrupt path waits for an input report carrying the request's id.
constexpr int kInterruptReplyMs = 1000;
// Request lengths: the firmware query uses the short one and the active-slot query the long one.
constexpr std::size_t kShortReport = 8;
constexpr std::size_t kLongReport = 264;
// A reply byte 2 with this value is reported as slot 0.
constexpr std::uint8_t kSlotZeroReported = 6;

// Where udev looks for rules, most important first.
constexpr const char* kRuleFolders[] = {"/etc/udev/rules.d", "/run/udev/rules.d",
                                        "/usr/local/lib/udev/rules.d", "/usr/lib/udev/rules.d",
                                        "/lib/udev/rules.d"};
constexpr const char* kRuleName = "60-vornik.rules";

// libudev returns null for missing values, and they become empty strings here.
std::string text(const char* value) {
    return value ? value : "";
}

// A null device, such as a parent that is absent, gives an empty value. Trailing newlines and
// spaces read from sysfs are trimmed.
std::string sysattr(udev_device* device, const char* name) {
    if (!device)
        return {};
    std::string value = text(udev_device_get_sysattr_value(device, name));
    while (!value.empty() && (value.back() == '\n' || value.back() == ' '))
        value.pop_back();
    return value;
}

std::string property(udev_device* device, const char* name) {
    return device ? text(udev_device_get_property_value(device, name)) : std::string();
}

// HID_ID is "bus:vendor:product" in hexadecimal.
bool isTheKeyboard(const std::string& hidId) {
    // The bus is parsed but not compared. For "0003:0000258A:00000090" the vendor is 0x258A and
    // the product 0x90, which matches. Text that does not parse as three hex fields is not the
    // keyboard.
    unsigned bus = 0, vendor = 0, product = 0;
    return std::sscanf(hidId.c_str(), "%x:%x:%x", &bus, &vendor, &product) == 3 &&
           vendor == kVendor && product == kProduct;
}

// Reads the descriptor from the hid device's sysfs report_descriptor file. When there is no hid
// parent or the file yields no bytes, it asks the hidraw node itself with two ioctls. An empty
// result means both ways failed.
std::vector<std::uint8_t> descriptorOf(udev_device* hid, const std::string& devnode) {
    if (hid) {
        std::ifstream file(std::string(udev_device_get_syspath(hid)) + "/report_descriptor",
                           std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
        if (!bytes.empty())
            return bytes;
    }
    const int fd = ::open(devnode.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    std::vector<std::uint8_t> bytes;
    int size = 0;
    hidraw_report_descriptor descriptor{};
    // The size must fit the fixed value array of hidraw_report_descriptor, hence the upper bound.
    if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 && size < HID_MAX_DESCRIPTOR_SIZE) {
        descriptor.size = static_cast<std::uint32_t>(size);
        if (::ioctl(fd, HIDIOCGRDESC, &descriptor) == 0)
            bytes.assign(descriptor.value, descriptor.value + size);
    }
    ::close(fd);
    return bytes;
}

// Lists each collection as page:usage in four hex digits each, e.g. "FF00:0002 (vendor usage 2)",
// followed by its report ids when it has any. No collections gives "none".
std::string collectionsText(const std::vector<TopLevelCollection>& collections) {
    std::string out;
    char item[32];
    for (const auto& c : collections) {
        std::snprintf(item, sizeof item, "%04X:%04X", c.usagePage, c.usage);
        out += (out.empty() ? "" : ", ") + std::string(item);
        if (c.usagePage == kVendorPage)
            out += " (vendor usage " + std::to_string(c.usage) + ")";
        if (!c.reportIds.empty())
            out += " reports " + hexList(c.reportIds);
    }
    return out.empty() ? "none" : out;
}

// Builds an ls-style mode and owner. A character device with mode 0660 owned by root and group
// input reads "crw-rw---- root:input". Ids with no name are printed as numbers.
std::string permissionsText(const struct stat& info) {
    std::string mode = S_ISCHR(info.st_mode) ? "c" : "-";
    const char* letters = "rwxrwxrwx";
    // 0400 >> bit walks from owner read down to others execute, in the same order as letters.
    for (int bit = 0; bit < 9; ++bit)
        mode += (info.st_mode & (0400 >> bit)) ? letters[bit] : '-';
    const passwd* user = ::getpwuid(info.st_uid);
    const group* owners = ::getgrgid(info.st_gid);
    return mode + " " + (user ? user->pw_name : std::to_string(info.st_uid)) + ":" +
           (owners ? owners->gr_name : std::to_string(info.st_gid));
}

// Reports the effective user, since that user's rights decide whether the nodes can be opened.
std::string userText() {
    const passwd* user = ::getpwuid(::geteuid());
    return (user ? std::string(user->pw_name) : std::string("uid")) + " (uid " +
           std::to_string(::geteuid()) + ")";
}

// Names every rule file present in the folders udev searches. The error_code overload of exists
// makes an unreadable folder count as having no file.
std::string udevRules() {
    std::string found;
    for (const char* folder : kRuleFolders) {
        const auto path = std::filesystem::path(folder) / kRuleName;
        std::error_code error;
        if (std::filesystem::exists(path, error))
            found += (found.empty() ? "" : ", ") + path.string();
    }
    return found.empty()
               ? std::string("none found (") + kRuleName + " gives the logged-in user access)"
               : found;
}

// Two uppercase hex digits; four bytes hold them and the terminating zero.
std::string hexByte(std::uint8_t b) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", b);
    return digits;
}

} // namespace

// Walks all hidraw nodes, keeps those of the keyboard and records what could be learnt about each.
// Nodes of other devices are only counted.
KeyboardDiagnosis diagnoseKeyboardNodes() {
    KeyboardDiagnosis diagnosis;
    auto& record = diagnosis.record;
    record.fields.emplace_back("user", userText());
    record.fields.emplace_back("udev-rule", udevRules());

    // Without a udev context, only the user and rule fields are filled and no node can be found.
    udev* context = udev_new();
    if (!context) {
        diagnosis.problems.push_back("udev could not be asked for the hidraw nodes");
        return diagnosis;
    }
    udev_enumerate* enumeration = udev_enumerate_new(context);
    udev_enumerate_add_match_subsystem(enumeration, "hidraw");
    udev_enumerate_scan_devices(enumeration);
    int otherNodes = 0;
    for (udev_list_entry* entry = udev_enumerate_get_list_entry(enumeration); entry;
         entry = udev_list_entry_get_next(entry)) {
        udev_device* raw = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        if (!raw)
            continue;
        // The parent devices belong to raw and are released with it, so only raw is unreferenced.
        udev_device* hid = udev_device_get_parent_with_subsystem_devtype(raw, "hid", nullptr);
        const std::string hidId = property(hid, "HID_ID");
        const std::string devnode = text(udev_device_get_devnode(raw));
        if (!isTheKeyboard(hidId) || devnode.empty()) {
            ++otherNodes;
            udev_device_unref(raw);
            continue;
        }
        udev_device* usb = udev_device_get_parent_with_subsystem_devtype(raw, "usb", "usb_device");
        udev_device* interface =
            udev_device_get_parent_with_subsystem_devtype(raw, "usb", "usb_interface");
        RecordNode node;
        node.devnode = devnode;
        node.fields = {
            {"sysfs", text(udev_device_get_syspath(raw))},
            {"idVendor", sysattr(usb, "idVendor")},
            {"idProduct", sysattr(usb, "idProduct")},
            {"manufacturer", sysattr(usb, "manufacturer")},
            {"product", sysattr(usb, "product")},
            {"serial", sysattr(usb, "serial")},
            {"bcdDevice", sysattr(usb, "bcdDevice")},
            {"bInterfaceNumber", sysattr(interface, "bInterfaceNumber")},
            {"HID_ID", hidId},
            {"HID_NAME", property(hid, "HID_NAME")},
            {"HID_PHYS", property(hid, "HID_PHYS")},
            {"HID_UNIQ", property(hid, "HID_UNIQ")},
            {"udev-tags", property(raw, "CURRENT_TAGS").empty() ? property(raw, "TAGS")
                                                                : property(raw, "CURRENT_TAGS")},
        };
        node.reportDescriptor = descriptorOf(hid, devnode);
        const auto collections = parseTopLevelCollections(node.reportDescriptor);
        node.fields.emplace_back("collections", collectionsText(collections));
        if (node.reportDescriptor.empty())
            diagnosis.problems.push_back("the report descriptor of " + devnode +
                                         " could not be read");
        // If several nodes carry the command collection, the last one enumerated is kept.
        for (const auto& c : collections)
            if (c.usagePage == kVendorPage && c.usage == kCommandUsage)
                diagnosis.commandNode = devnode;

        struct stat info {};
        if (::stat(devnode.c_str(), &info) == 0) {
            node.fields.emplace_back("permissions", permissionsText(info));
            // A positive size from getxattr means the node carries an access ACL.
            const bool acl = ::getxattr(devnode.c_str(), "system.posix_acl_access", nullptr, 0) > 0;
            node.fields.emplace_back("acl", acl ? "yes (see getfacl " + devnode + ")" : "none");
        } else {
            node.fields.emplace_back("permissions",
                                     std::string("unknown: ") + std::strerror(errno));
        }
        // This open is only a test and is closed at once. O_NONBLOCK keeps it from waiting on the
        // device.
        const int fd = ::open(devnode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            node.fields.emplace_back("open", "yes, for reading and writing");
            ::close(fd);
        } else {
            const std::string why = std::strerror(errno);
            node.fields.emplace_back("open", "no: " + why);
            diagnosis.problems.push_back("this user may not open " + devnode + " (" + why +
                                         "); is the udev rule installed?");
        }
        record.nodes.push_back(std::move(node));
        udev_device_unref(raw);
    }
    udev_enumerate_unref(enumeration);
    udev_unref(context);

    // Sorting by path makes the node order independent of udev's enumeration order.
    std::sort(record.nodes.begin(), record.nodes.end(),
              [](const RecordNode& a, const RecordNode& b) { return a.devnode < b.devnode; });
    record.fields.emplace_back("keyboard-nodes", std::to_string(record.nodes.size()));
    record.fields.emplace_back("other-hidraw-nodes", std::to_string(otherNodes));
    // An empty commandNode also makes askTheKeyboard do nothing.
    if (record.nodes.empty())
        diagnosis.problems.push_back(
            "the keyboard is not plugged in: no hidraw node belongs to 258A:0090");
    else if (diagnosis.commandNode.empty())
        diagnosis.problems.push_back("no node carries the command interface (usage 2 on FF00)");
    return diagnosis;
}

namespace {

// One question to the keyboard: the request, then its reply with the same
// report id, as feature reports or as an output report and an input report.
bool ask(int fd, bool interrupt, std::vector<std::uint8_t> request, std::chrono::milliseconds wait,
         std::vector<std::uint8_t>& reply, std::string& error) {
    // On the interrupt path the request goes out with write, otherwise as a feature report whose
    // length is encoded in the ioctl. Its first byte is the report id later used to find the
    // reply.
    const auto length = request.size();
    const int sent = interrupt ? static_cast<int>(::write(fd, request.data(), length))
                               : ::ioctl(fd, HIDIOCSFEATURE(length), request.data());
    if (sent < 0) {
        error = std::string(interrupt ? "write" : "HIDIOCSFEATURE") + ": " + std::strerror(errno);
        return false;
    }
    std::this_thread::sleep_for(wait);
    // The reply buffer is at least 64 bytes and starts with the request's report id, which
    // HIDIOCGFEATURE reads from byte 0 to know which report to fetch.
    reply.assign(std::max<std::size_t>(length, 64), 0);
    reply[0] = request[0];
    if (!interrupt) {
        const int got = ::ioctl(fd, HIDIOCGFEATURE(length), reply.data());
        if (got < 0) {
            error = std::string("HIDIOCGFEATURE: ") + std::strerror(errno);
            return false;
        }
        // got is the number of bytes the ioctl returned.
        reply.resize(static_cast<std::size_t>(got));
    } else {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kInterruptReplyMs);
        // Input reports with another id are read and dropped. poll's timeout is recomputed on each
        // pass, so all of them share one second.
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                error = "no reply within a second";
                return false;
            }
            std::vector<std::uint8_t> input(1024);
            const ssize_t got = ::read(fd, input.data(), input.size());
            if (got < 0) {
                error = std::string("read: ") + std::strerror(errno);
                return false;
            }
            if (got > 0 && input[0] == request[0]) {
                reply.assign(input.begin(), input.begin() + got);
                break;
            }
        }
    }
    // Every question ends with the protocol's pause, so the next one is not sent too soon.
    std::this_thread::sleep_for(kPacing);
    // Replies shorter than four bytes count as failures, which lets callers read bytes 2 and 3.
    return reply.size() >= 4;
}

} // namespace

// Does nothing when no command node was found. Unlike the permission test, this open is blocking.
void askTheKeyboard(KeyboardDiagnosis& diagnosis, bool interruptTransfer) {
    auto& fields = diagnosis.record.fields;
    if (diagnosis.commandNode.empty())
        return;
    const int fd = ::open(diagnosis.commandNode.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        diagnosis.problems.push_back("the keyboard could not be asked: " + diagnosis.commandNode +
                                     ": " + std::strerror(errno));
        return;
    }
    std::vector<std::uint8_t> reply;
    std::string error;
    std::vector<std::uint8_t> firmwareQuery(kShortReport, 0);
    firmwareQuery[0] = 0x07;
    firmwareQuery[1] = 0x80;
    // The firmware is bytes 2 and 3 printed in decimal and joined, so 1 and 2 give "12"; the full
    // reply follows.
    if (ask(fd, interruptTransfer, firmwareQuery, kPacing, reply, error)) {
        fields.emplace_back("firmware", std::to_string(reply[2]) + std::to_string(reply[3]) +
                                            " (reply " + hexList(reply) + ")");
    } else {
        fields.emplace_back("firmware", "could not be read: " + error);
        diagnosis.problems.push_back("the keyboard did not tell its firmware version (" + error +
                                     ")");
    }
    // The active-slot query is the long report, and it waits longer before its reply is read.
    std::vector<std::uint8_t> slotQuery(kLongReport, 0);
    slotQuery[0] = 0x07;
    slotQuery[1] = 0x81;
    if (ask(fd, interruptTransfer, slotQuery, kLongQueryWait, reply, error)) {
        // A reply byte 2 of 6 is shown as slot 0; any other value is shown as it is, e.g. 2 stays
        // 2.
        const int slot = reply[2] == kSlotZeroReported ? 0 : reply[2];
        fields.emplace_back("active-slot",
                            std::to_string(slot) + " (reply byte 2: " + hexByte(reply[2]) + ")");
    } else {
        fields.emplace_back("active-slot", "could not be read: " + error);
        diagnosis.problems.push_back("the keyboard did not tell its active slot (" + error + ")");
    }
    ::close(fd);
}

} // namespace vornik
