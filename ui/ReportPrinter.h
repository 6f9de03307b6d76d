#pragma once

#include <QImage>
#include <QMap>
#include <QString>
#include <functional>

#include "core/ReportDocument.h"

class QPrinter;
class QWidget;

namespace floquist {

class Platform;

// Why a printer could not start a job, in the words of the system where it gives some: for
// output to a file, the file system's reason ("Permission denied"); for a printer, its name
// and that it refused the job.
QString printFailureReason(const QPrinter& printer);

// Renders report documents to a printer or a PDF file. Pictures named in the document
// ("logo", "graph") come from the map; a missing picture is left out.
class ReportPrinter {
  public:
    using Pictures = QMap<QString, QImage>;

    // Asks the printer dialog through the platform (a cancel prints nothing and returns false),
    // runs `whilePrinting` (a message the report shows as its page is made), then renders.
    // Returns false, after telling the user, when the printer cannot be started.
    static bool print(Platform& platform, QWidget* owner, const ReportDocument& document,
                      const Pictures& pictures, const std::function<void()>& whilePrinting = {});

    // Renders onto a printer that is already set up; false when painting cannot start.
    static bool render(QPrinter& printer, const ReportDocument& document, const Pictures& pictures);

    // Writes the document straight to a PDF file (for the command line and tests).
    static bool renderPdf(const QString& path, const ReportDocument& document,
                          const Pictures& pictures);
};

}  // namespace floquist
