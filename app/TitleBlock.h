#pragma once

#include <QFrame>

#include "ui/ToolWindow.h"

class QLabel;

namespace floquist {

// The title block `Frame2` on the graph paper: four centred texts in a ruled box.
class TitleBlockFrame : public QFrame {
    Q_OBJECT
  public:
    static constexpr double kWidth = 3855;   // twips
    static constexpr double kHeight = 1575;  // twips

    explicit TitleBlockFrame(QWidget* parent);
    QLabel* label(const QString& name) const;
    // Resets the texts to "Title", "Description", "Name" and "Date".
    void resetTexts();

  signals:
    void activated();

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

// The `Titleblock` window ("Title Block Entry"): four text fields pasted into the title block.
class TitleBlockEntry : public ToolWindow {
    Q_OBJECT
  public:
    TitleBlockEntry(Program& program, QWidget* owner);
    // "P&aste": copies the texts into the main window's title block and hides the window.
    void paste();
};

}  // namespace floquist
