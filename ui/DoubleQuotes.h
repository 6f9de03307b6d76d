#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

class QWidget;

namespace floquist {

class Platform;

// A data file cannot hold a double quote inside a text (its texts are enclosed in double
// quotes, with no escape), yet titles such as 6" main, Bldg "A" are common. Before a save,
// the window asks whether to write two apostrophes ('') in place of each double quote.

// The text with two apostrophes in place of each double quote.
std::string apostrophesForDoubleQuotes(std::string_view text);

// Asks the user, through the platform, whether to save `texts` (those holding a double quote)
// with apostrophes; true on Yes. `title` is the asking window's error title.
bool agreeToApostrophes(Platform& platform, QWidget* owner, const QStringList& texts,
                        const QString& title);

}  // namespace floquist
