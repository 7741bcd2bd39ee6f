#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vornik {

// The parser's stack of elements whose end tag has not come yet.
class OpenElementStack {
public:
    OpenElementStack();

    void push(std::uint32_t index, std::u16string_view name);
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] bool empty() const { return entries_.empty(); }
    [[nodiscard]] std::uint32_t operator[](std::size_t depth) const {
        return entries_[depth].index;
    }
    [[nodiscard]] std::uint32_t top() const { return entries_.back().index; }

    // How many entries lie up to and including the innermost element called
    // `name`; 0 when no open element has that name.
    [[nodiscard]] std::size_t find(std::u16string_view name);
    // Keeps the outermost `depth` entries.
    void popTo(std::size_t depth);

private:
    struct Entry {
        std::uint32_t index;
        std::u16string_view name;
    };
    std::vector<Entry> entries_;
    // Open elements per name, kept only once an end tag has missed the top of
    // the stack: without it, many stray end tags under a deep stack would
    // each search the whole stack.
    std::unordered_map<std::u16string_view, std::size_t> counts_;
    bool counting_ = false;
};

} // namespace vornik
