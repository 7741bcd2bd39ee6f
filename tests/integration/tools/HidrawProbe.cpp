// What a program sees of the keyboard's hidraw nodes, through hidapi and
// plain system calls, for the tests of vornik-kbsim mockdev. Prints one line
// per finding and exits 0 when every step worked.
//
//   hidraw-probe list                every node of 258A:0090 with its usage
//   hidraw-probe query NODE          firmware query as feature reports
//   hidraw-probe interrupt NODE      firmware query as output and input report
//   hidraw-probe wait NODE MS        poll() for MS ms, then read what came
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <poll.h>
#include <unistd.h>

namespace {

void printReport(const char* what, const unsigned char* bytes, int length) {
    std::printf("%s %d:", what, length);
    for (int i = 0; i < length; ++i)
        std::printf(" %02X", bytes[i]);
    std::printf("\n");
}

int list() {
    hid_device_info* devices = hid_enumerate(0x258A, 0x0090);
    for (auto* d = devices; d; d = d->next)
        std::printf("node %s interface %d usage %04X:%04X serial %ls\n", d->path,
                    d->interface_number, d->usage_page, d->usage,
                    d->serial_number ? d->serial_number : L"");
    hid_free_enumeration(devices);
    return devices ? 0 : 1;
}

int query(const char* node, bool interrupt) {
    hid_device* device = hid_open_path(node);
    if (!device) {
        std::printf("cannot open %s\n", node);
        return 1;
    }
    unsigned char report[8] = {0x07, 0x80};
    const int sent = interrupt ? hid_write(device, report, sizeof report)
                               : hid_send_feature_report(device, report, sizeof report);
    std::printf("sent %d\n", sent);
    ::usleep(25000); // the keyboard needs 20 ms for its reply
    unsigned char reply[64] = {0x07};
    const int got = interrupt ? hid_read_timeout(device, reply, sizeof reply, 1000)
                              : hid_get_feature_report(device, reply, 8);
    printReport("reply", reply, got);
    hid_close(device);
    return sent == 8 && got > 0 ? 0 : 1;
}

int wait(const char* node, int ms) {
    const int fd = ::open(node, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::printf("cannot open %s: %s\n", node, std::strerror(errno));
        return 1;
    }
    std::printf("waiting\n");
    std::fflush(stdout);
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, ms);
    std::printf("poll %d%s%s\n", polled, (ready.revents & POLLIN) ? " in" : "",
                (ready.revents & POLLHUP) ? " hangup" : "");
    if (polled <= 0)
        return 1;
    unsigned char buffer[64];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0)
        std::printf("read failed: %s\n", std::strerror(errno));
    else
        printReport("input", buffer, static_cast<int>(got));
    ::close(fd);
    return got > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "list")
        return list();
    if ((verb == "query" || verb == "interrupt") && argc > 2)
        return query(argv[2], verb == "interrupt");
    if (verb == "wait" && argc > 3)
        return wait(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: hidraw-probe list | query NODE | interrupt NODE | wait NODE MS\n");
    return 2;
}
