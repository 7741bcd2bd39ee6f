#pragma once

#include "SkinLayout.h"

#include <QString>

#include <utility>
#include <vector>

namespace skingen {

// A description file being written: sections of key/value elements under
// one root, in the order they are added.
class DescriptionWriter {
public:
    explicit DescriptionWriter(QString root, QString comment);

    void add(const QString& section, const QString& key, const QString& value);
    // A button descriptor: "<key>,<left>,<top>,<width>,<height>,<tooltip>,<TRUE|FALSE>".
    void addButton(const Control& control);

    // Writes the file; false with a reason when it cannot.
    [[nodiscard]] bool save(const QString& path, QString& error) const;

private:
    QString root_;
    QString comment_;
    std::vector<std::pair<QString, std::vector<std::pair<QString, QString>>>> sections_;
};

} // namespace skingen
