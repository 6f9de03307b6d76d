#pragma once

#include <QDialog>

class QTextBrowser;

namespace floquist {

// The program's own help: topics written as HTML inside the program, shown in a viewer window.
// Topic 0 is the contents, 101 the graph, 113 the end-user license agreement.
class HelpViewer : public QDialog {
    Q_OBJECT
  public:
    static QString topicHtml(int topic);
    // Shows the shared viewer at a topic (an unknown topic shows the contents).
    static void showTopic(QWidget* owner, int topic);

  private:
    explicit HelpViewer(QWidget* owner);
    QTextBrowser* browser_;
};

}  // namespace floquist
