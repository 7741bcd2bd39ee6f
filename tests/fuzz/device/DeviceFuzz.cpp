// Any bytes as an input report, a report descriptor and a stream of simulator
// frames: nothing may crash, hang or read out of bounds, and the decisions
// keep their shape.
#include "device/InputDispatch.h"
#include "device/ReportDescriptor.h"
#include "device/SimWire.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    const auto messages = vornik::DispatchInputReport(bytes);
    // One event row at most, then one report-shape message at most.
    if (messages.size() > 2)
        std::abort();

    const auto collections = vornik::parseTopLevelCollections(bytes);
    if (collections.size() > size)
        std::abort();

    vornik::simwire::FrameReader reader;
    std::size_t delivered = 0;
    // Fed in uneven pieces, as a socket hands them over.
    for (std::size_t offset = 0, piece = 1; offset < size; offset += piece, piece = piece % 7 + 1) {
        reader.append(bytes.subspan(offset, std::min(piece, size - offset)));
        while (auto frame = reader.next())
            delivered += vornik::simwire::kHeaderSize + frame->payload.size();
    }
    if (delivered > size)
        std::abort();
    return 0;
}
