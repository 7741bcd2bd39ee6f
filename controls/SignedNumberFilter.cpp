/*
 * Filters only the run of text an edit brought in: the prefix and suffix shared with the previous
 * text pass untouched. The validator keeps its last result to compare the next edit against.
 */
#include "controls/SignedNumberFilter.h"

#include <algorithm>

namespace vornik {

namespace {

constexpr QChar kMinus = u'-';

bool neverAccepted(QChar c) {
    return c == u'.' || c == u'/';
}

} // namespace

QString FilterSignedNumberEdit(const QString& before, const QString& after, int* cursor) {
    // What came in is what lies between the unchanged start and end.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    // The tail stops short of the head, so the two never overlap: before "12" and after "112" give
    // head 1 and tail 1, and the inserted run is the middle "1".
    qsizetype tail = 0;
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const qsizetype insertedEnd = after.size() - tail;

    // A minus already in the kept prefix or suffix blocks any new one; otherwise only the first
    // minus of the inserted run is taken.
    bool hasMinus = after.left(head).contains(kMinus) || after.right(tail).contains(kMinus);
    QString result = after.left(head);
    int removedBeforeCursor = 0;
    for (qsizetype i = head; i < insertedEnd; ++i) {
        const QChar c = after[i];
        bool accept = !neverAccepted(c);
        if (accept && c == kMinus) {
            accept = !hasMinus;
            hasMinus = true;
        }
        if (accept)
            result += c;
        else if (cursor && i < *cursor)
            ++removedBeforeCursor;
    }
    result += after.right(tail);
    if (cursor)
        *cursor =
            std::clamp<int>(*cursor - removedBeforeCursor, 0, static_cast<int>(result.size()));
    return result;
}

QValidator::State SignedNumberFilter::validate(QString& input, int& position) const {
    input = FilterSignedNumberEdit(accepted_, input, &position);
    accepted_ = input;
    // Always Acceptable, since the text is repaired rather than refused; accepted_ is mutable
    // because validate is const.
    return Acceptable;
}

} // namespace vornik
