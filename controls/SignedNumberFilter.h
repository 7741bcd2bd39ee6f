#pragma once

#include <QString>
#include <QValidator>

namespace vornik {

// The characters a signed-number edit takes: "." and "/" never, "-" only
// while the text has none, everything else. `before` is the text as it was,
// `after` the text an edit (typing, pasting, dropping) would make of it; the
// result keeps what `before` had and the accepted part of what came in.
// `cursor`, a position in `after`, is moved to the same place in the result.
[[nodiscard]] QString FilterSignedNumberEdit(const QString& before, const QString& after,
                                             int* cursor = nullptr);

// Applies FilterSignedNumberEdit to every change of a line edit. A validator
// sees only the text after a change, so it keeps the text it last passed.
class SignedNumberFilter final : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;

private:
    mutable QString accepted_;
};

} // namespace vornik
