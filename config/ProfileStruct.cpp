#include "ProfileStruct.h"

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace vornik {

namespace {

// Branch-free digit arithmetic rather than table look-ups, so that the
// compiler can turn both loops into vector code: a full profile holds over
// 300 000 digits.

constexpr char16_t hexDigit(unsigned nibble) {
    const unsigned isLetter = 0u - static_cast<unsigned>(nibble > 9);
    return static_cast<char16_t>(nibble + u'0' + (isLetter & (u'A' - u'0' - 10)));
}

// 0 to 15, or 0x100 for a unit that is not a hexadecimal digit.
// Masks instead of conditions: random digits would defeat branch prediction.
constexpr unsigned hexValue(unsigned unit) {
    const unsigned digit = unit - u'0';
    const unsigned letter = (unit | 0x20u) - u'a';
    const unsigned isDigit = 0u - static_cast<unsigned>(digit < 10);
    const unsigned isLetter = 0u - static_cast<unsigned>(letter < 6);
    return (digit & isDigit) | ((letter + 10) & isLetter) | (0x100u & ~(isDigit | isLetter));
}

struct DecodeState {
    unsigned invalid = 0;
    unsigned sum = 0;
};

// Units [2 * begin, 2 * end) into bytes [begin, end).
void decodeScalar(const char16_t* in, std::uint8_t* out, std::size_t begin, std::size_t end,
                  DecodeState& state) {
    for (std::size_t i = begin; i < end; ++i) {
        const unsigned high = hexValue(in[2 * i]);
        const unsigned low = hexValue(in[2 * i + 1]);
        state.invalid |= (high | low) & ~0x0Fu;
        const auto byte = static_cast<std::uint8_t>((high << 4) | (low & 0x0F));
        out[i] = byte;
        state.sum += byte;
    }
}

#if defined(__SSE2__)
// Sixteen bytes (32 digits) at a time, in byte lanes: the profile files are
// hundreds of kilobytes of digits and this is most of the cost of reading them.
std::size_t decodeSse2(const char16_t* in, std::uint8_t* out, std::size_t count,
                       DecodeState& state) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi8(-1);
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    __m128i invalid = zero;
    __m128i sums = zero;
    auto nibbles = [&](__m128i chars) {
        // Units above 0xFF became 0x00 or 0xFF when packed: neither is a digit.
        const __m128i digit = _mm_sub_epi8(chars, _mm_set1_epi8('0'));
        const __m128i letter =
            _mm_sub_epi8(_mm_or_si128(chars, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
        const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
        const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
        invalid = _mm_or_si128(invalid, _mm_andnot_si128(_mm_or_si128(isDigit, isLetter), ones));
        return _mm_or_si128(_mm_and_si128(digit, isDigit),
                            _mm_and_si128(_mm_add_epi8(letter, _mm_set1_epi8(10)), isLetter));
    };
    auto combine = [&](__m128i values) {
        // Each 16-bit lane holds the high digit in its low byte and the low digit above it.
        return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(values, lowBytes), 4),
                            _mm_srli_epi16(values, 8));
    };
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const auto* units = reinterpret_cast<const __m128i*>(in + 2 * i);
        const __m128i first =
            nibbles(_mm_packus_epi16(_mm_loadu_si128(units), _mm_loadu_si128(units + 1)));
        const __m128i second =
            nibbles(_mm_packus_epi16(_mm_loadu_si128(units + 2), _mm_loadu_si128(units + 3)));
        const __m128i bytes = _mm_packus_epi16(combine(first), combine(second));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(bytes, zero));
    }
    state.invalid |= static_cast<unsigned>(_mm_movemask_epi8(invalid));
    state.sum += static_cast<unsigned>(_mm_cvtsi128_si32(sums)) +
                 static_cast<unsigned>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    return i;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// Hexadecimal digits by the high and the low half of their byte: a byte is a
// digit when both halves have a class bit in common ('0'-'9': 0x30-0x39,
// 'A'-'F' and 'a'-'f': 0x41-0x46 and 0x61-0x66). The nibble is the low half,
// plus 9 for a letter.
__attribute__((target("avx2"), always_inline)) inline __m256i nibblesAvx2(__m256i chars,
                                                                          __m256i& invalid) {
    const __m256i classByHigh = _mm256_setr_epi8(0, 0, 0, 1, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, //
                                                 0, 0, 0, 1, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i classByLow = _mm256_setr_epi8(1, 3, 3, 3, 3, 3, 3, 1, 1, 1, 0, 0, 0, 0, 0, 0, //
                                                1, 3, 3, 3, 3, 3, 3, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    const __m256i addByHigh = _mm256_setr_epi8(0, 0, 0, 0, 9, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, //
                                               0, 0, 0, 0, 9, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i low4 = _mm256_set1_epi8(0x0F);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(chars, 4), low4);
    const __m256i low = _mm256_and_si256(chars, low4);
    const __m256i classes = _mm256_and_si256(_mm256_shuffle_epi8(classByHigh, high),
                                             _mm256_shuffle_epi8(classByLow, low));
    invalid = _mm256_or_si256(invalid, _mm256_cmpeq_epi8(classes, _mm256_setzero_si256()));
    return _mm256_add_epi8(low, _mm256_shuffle_epi8(addByHigh, high));
}

// The same as decodeSse2, 32 bytes at a time, on processors that have AVX2
// (checked at run time).
__attribute__((target("avx2"))) std::size_t decodeAvx2(const char16_t* in, std::uint8_t* out,
                                                       std::size_t count, DecodeState& state) {
    // Each 16-bit lane holds the high digit's nibble in its low byte: x16 plus the other.
    const __m256i weights = _mm256_set1_epi16(0x0110);
    // packus interleaves 128-bit halves; after two rounds the 4-byte groups
    // stand in the order 0, 2, 4, 6, 1, 3, 5, 7.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    __m256i invalid = _mm256_setzero_si256();
    __m256i sums = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const auto* units = reinterpret_cast<const __m256i*>(in + 2 * i);
        // Units above 0xFF saturate to 0x00 or 0xFF when packed: neither is a digit.
        const __m256i first = nibblesAvx2(
            _mm256_packus_epi16(_mm256_loadu_si256(units), _mm256_loadu_si256(units + 1)), invalid);
        const __m256i second = nibblesAvx2(
            _mm256_packus_epi16(_mm256_loadu_si256(units + 2), _mm256_loadu_si256(units + 3)),
            invalid);
        const __m256i bytes =
            _mm256_permutevar8x32_epi32(_mm256_packus_epi16(_mm256_maddubs_epi16(first, weights),
                                                            _mm256_maddubs_epi16(second, weights)),
                                        order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), bytes);
        sums = _mm256_add_epi64(sums, _mm256_sad_epu8(bytes, _mm256_setzero_si256()));
    }
    state.invalid |= static_cast<unsigned>(_mm256_movemask_epi8(invalid));
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sums);
    state.sum += static_cast<unsigned>(lanes[0] + lanes[1] + lanes[2] + lanes[3]);
    return i;
}

bool hasAvx2() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}
#endif

} // namespace

std::u16string encodeProfileStruct(std::span<const std::uint8_t> bytes) {
    std::u16string text(2 * (bytes.size() + 1), u'0');
    char16_t* out = text.data();
    unsigned sum = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned byte = bytes[i];
        out[2 * i] = hexDigit(byte >> 4);
        out[2 * i + 1] = hexDigit(byte & 0x0F);
        sum += byte;
    }
    out[2 * bytes.size()] = hexDigit((sum >> 4) & 0x0F);
    out[2 * bytes.size() + 1] = hexDigit(sum & 0x0F);
    return text;
}

bool decodeProfileStruct(std::u16string_view text, std::span<std::uint8_t> destination) {
    const std::size_t count = destination.size() + 1; // the bytes and their checksum
    if (text.size() != 2 * count)
        return false;
    // Decoded aside first: a value that fails must leave the destination untouched.
    thread_local std::vector<std::uint8_t> decoded;
    decoded.resize(count);
    std::uint8_t* out = decoded.data();
    DecodeState state;
    std::size_t done = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (hasAvx2())
        done = decodeAvx2(text.data(), out, count, state);
#endif
#if defined(__SSE2__)
    done += decodeSse2(text.data() + 2 * done, out + done, count - done, state);
#endif
    decodeScalar(text.data(), out, done, count, state);
    const std::uint8_t checksum = out[count - 1];
    if (state.invalid != 0 || ((state.sum - checksum) & 0xFF) != checksum)
        return false;
    std::memcpy(destination.data(), out, destination.size());
    return true;
}

} // namespace vornik
