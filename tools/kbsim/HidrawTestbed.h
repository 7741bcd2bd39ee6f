#pragma once

#include "device/DiagnosticRecord.h"
#include "device/ReportDescriptor.h"
#include "tools/kbsim/KeyboardPort.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _UMockdevTestbed;
struct _UMockdevIoctlBase;
struct _UMockdevIoctlClient;

namespace vornik::kbsim {

class SimServer;

// The simulated keyboard as kernel devices, in a umockdev testbed: a USB
// device, an interface, a hid device and a hidraw node for every node of the
// record, with the sysfs attributes, uevent properties and report
// descriptors the kernel gives them. Programs run with umockdev's preload
// library find the keyboard by enumeration, follow it through udev uevents
// and talk to its nodes; the nodes answer as hidraw does, from the
// simulator's own keyboard.
//
// What the nodes answer: the descriptor and identity ioctls (HIDIOCGRDESCSIZE,
// HIDIOCGRDESC, HIDIOCGRAWINFO, HIDIOCGRAWNAME, HIDIOCGRAWPHYS,
// HIDIOCGRAWUNIQ), feature reports (HIDIOCSFEATURE, HIDIOCGFEATURE), output
// reports (write) and input reports (read), the report id first as hidraw
// puts it. A query written as an output report is answered by an input
// report, as the keyboard does on its interrupt pipe.
//
// Readiness: umockdev hands read, write and ioctl to us but not poll, which
// goes to whatever backs the node. Each node is backed by a pseudo-terminal
// whose other end we hold: one byte waits in it while the node has input
// reports queued, so poll() reports the node readable exactly then, and when
// the keyboard is pulled out the terminal is hung up, so poll() reports
// POLLHUP as for a removed hidraw node. A read with nothing queued waits for
// the next report (or the removal, which fails it with EIO).
//
// Threads: umockdev calls our handlers on its worker thread; the descriptor
// and identity ioctls are answered there from data that never changes,
// everything that reaches the keyboard is posted to the simulator's thread,
// which completes the call.
class HidrawTestbed : public KeyboardPort {
public:
    HidrawTestbed(SimServer& server, DiagnosticRecord keyboard);
    ~HidrawTestbed() override;
    HidrawTestbed(const HidrawTestbed&) = delete;
    HidrawTestbed& operator=(const HidrawTestbed&) = delete;

    // The testbed's folder ($UMOCKDEV_DIR for programs under the preload).
    [[nodiscard]] std::string rootDir() const;
    // Permission bits of the nodes as the next plug creates them; a program
    // whose user may not open them gets EACCES.
    void setNodeMode(unsigned mode) { nodeMode_ = mode; }

    void plugged() override;
    void unplugged() override;
    void input(std::uint16_t usage, std::span<const std::uint8_t> report) override;

    // The most input reports a node holds for its reader, as hidraw's buffer.
    static constexpr std::size_t kQueueLimit = 64;

    struct Node;

private:
    void plugNode(Node& node);
    void unplugNode(Node& node);

    SimServer& server_;
    DiagnosticRecord keyboard_;
    _UMockdevTestbed* testbed_ = nullptr;
    std::optional<unsigned> nodeMode_;
    bool plugged_ = false;
    std::string usbPath_;
    std::vector<std::shared_ptr<Node>> live_;
    // Nodes of earlier plugs: their programs may still hold them open and
    // get ENODEV or EIO, as from a removed hidraw node.
    std::vector<std::shared_ptr<Node>> removed_;
};

} // namespace vornik::kbsim
