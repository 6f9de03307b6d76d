/*
 * Lets a save write texts that hold double quotes: one function puts two apostrophes in place of
 * each double quote, and the other asks the user through the platform whether to do so.
 */
#include "ui/DoubleQuotes.h"

#include "ui/Platform.h"

namespace floquist {

std::string apostrophesForDoubleQuotes(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c == '"') {
            // Each quote becomes two characters, so the result grows by one per quote: 6" main (7
            // characters) comes back as 6'' main (8).
            result += "''";
        } else {
            result.push_back(c);
        }
    }
    return result;
}

bool agreeToApostrophes(Platform& platform, QWidget* owner, const QStringList& texts,
                        const QString& title) {
    QStringList shown;
    for (const QString& text : texts) {
        shown << QStringLiteral("  %1").arg(text);
    }
    const QString question =
        QStringLiteral(
            "A Floquist file cannot hold a double quote (\") inside a text, and these texts "
            "have one:\n\n%1\n\nSave with two apostrophes ('') in place of each double quote? "
            "The window keeps the texts as typed.")
            .arg(shown.join('\n'));
    return platform.message(owner, question, title, Platform::Buttons::YesNo) ==
           Platform::Reply::Yes;
}

}  // namespace floquist
