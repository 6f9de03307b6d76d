#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace floquist {

// The splash window `Splash1`: a drawing of a tree sprinkler system with the product name,
// version and credits, hidden by its timer `Timer1` 3500 ms after it is shown.
class Splash : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kIntervalMs = 3500;

    explicit Splash(QWidget* owner);
    // Shows the splash modeless, centred on the screen, and starts the timer.
    void showFor(QSize screen);
    // The 622 x 393 picture, drawn when the program was built (`drawSplashArtwork`).
    static QImage artwork();
    QTimer& timer() { return timer_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
    QTimer timer_;
};

}  // namespace floquist
