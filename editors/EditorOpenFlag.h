#pragma once

namespace vornik {

// Whether one of the page's editors is open: the page sets it when it opens
// one, the editor clears it when it closes. While it is set the page takes no
// commands and does not move the frame.
struct EditorOpenFlag {
    bool open = false;
};

} // namespace vornik
