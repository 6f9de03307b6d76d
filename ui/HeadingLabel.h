#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QString>
#include <QStringList>

namespace floquist {

// A heading whose caption may take several lines: it breaks the caption only at its spaces,
// so that a unit such as "psi^.5)" is never split ("K factor (gpm/ psi^.5)" reads "K factor",
// "(gpm/", "psi^.5)" in a narrow column), centred and standing on the bottom edge.
class HeadingLabel : public QLabel {
    Q_OBJECT
  public:
    HeadingLabel(const QString& name, const QString& caption, QWidget* parent);
    // The lines the caption takes in a width: as many words on a line as fit, a longer word
    // on a line of its own.
    static QStringList linesOf(const QString& caption, const QFontMetrics& metrics, int width);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace floquist
