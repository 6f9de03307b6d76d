#include "app/GraphExport.h"

#include <QApplication>
#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <filesystem>

#include "ui/Canvas.h"
#include "app/GraphFileFields.h"
#include "app/PngPicture.h"
#include "app/MainWindow.h"
#include "app/TitleBlock.h"
#include "ui/Platform.h"
#include "ui/Program.h"
#include "ui/ScriptedPlatform.h"
#include "core/RecordFile.h"
#include "graph/GraphFile.h"
#include "supplydemand/GraphFileCheck.h"
#include "graph/SupplyMargin.h"
#include "supplydemand/DemandWindow.h"
#include "supplydemand/MDemandWindow.h"
#include "supplydemand/SupplyWindow.h"

namespace floquist {

namespace {

// Share of the page's width the graph takes.
constexpr double kPageWidthShare = 0.9;
// A letter page in landscape, twips: the graph keeps its proportion.
constexpr double kLetterLandscapeWidth = 15840;
constexpr double kLetterLandscapeHeight = 12240;
// The work area the export lays the main window out on, pixels.
const QSize kExportWorkArea(1920, 1040);
// Margin of the exported PDF page, inches.
constexpr double kPdfMarginInches = 0.25;

constexpr const char* kUsage =
    "Usage: floquist graph FILE.grf [--auto] [--page letter|a4] [-o OUT.pdf|OUT.png] "
    "[--margins [--json]]\n";

struct ExportRequest {
    QString graphFile;
    QString output;
    bool autoGraph = false;
    bool pdf = false;
    // The paper of a PDF page; the default printer's when none is named (asked only for a
    // PDF: finding the printer costs more than drawing the graph).
    std::optional<QPageSize> page;
    bool margins = false;
    bool json = false;
};

std::optional<ExportRequest> parseArguments(const std::vector<std::string>& args,
                                            std::ostream& err) {
    ExportRequest request;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--auto") {
            request.autoGraph = true;
        } else if (a == "--page" && i + 1 < args.size() &&
                   (args[i + 1] == "letter" || args[i + 1] == "a4")) {
            request.page = QPageSize(args[++i] == "letter" ? QPageSize::Letter : QPageSize::A4);
        } else if (a == "--margins") {
            request.margins = true;
        } else if (a == "--json") {
            request.json = true;
        } else if (a == "-o" && i + 1 < args.size()) {
            request.output = QString::fromStdString(args[++i]);
        } else if (!a.starts_with('-') && request.graphFile.isEmpty()) {
            request.graphFile = QString::fromStdString(a);
        } else {
            err << "floquist graph: unexpected argument \"" << a << "\"\n" << kUsage;
            return std::nullopt;
        }
    }
    if (request.graphFile.isEmpty() || (request.output.isEmpty() && !request.margins) ||
        (request.json && !request.margins)) {
        err << kUsage;
        return std::nullopt;
    }
    if (request.output.isEmpty()) {
        return request;
    }
    const QString suffix = request.output.section('.', -1).toLower();
    if (suffix != QLatin1String("pdf") && suffix != QLatin1String("png")) {
        err << "floquist graph: the output must end in .pdf or .png\n" << kUsage;
        return std::nullopt;
    }
    request.pdf = suffix == QLatin1String("pdf");
    return request;
}

// The windows the graph is made from: those whose fields a graph file fills and the plots
// read, and the title-block entry window that takes the title texts too. The pump tests plot
// from an untouched pump window, which has none, so that window and the calculators are not
// made: the picture is the one the whole program draws.
void createGraphWindows(Program& program, QWidget* owner) {
    program.addWindow(new Supply(program, owner));
    program.addWindow(new Demand(program, owner));
    program.addWindow(new MDemand(program, owner));
    program.addWindow(new TitleBlockEntry(program, owner));
}

QByteArray pdfPage(const QImage& picture, const QPageSize& page) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(QStringLiteral("Floquist graph"));
        pdf.setCreator(MainWindow::productCaption());
        pdf.setPageLayout(QPageLayout(
            page, QPageLayout::Landscape,
            QMarginsF(kPdfMarginInches, kPdfMarginInches, kPdfMarginInches, kPdfMarginInches),
            QPageLayout::Inch));
        if (!paintGraphPage(pdf, picture)) {
            return {};
        }
    }
    return buffer.data();
}

// Notes what the windows asked while the file was opened and plotted (a field check, say).
void reportQuestions(const ScriptedPlatform& platform, std::ostream& err) {
    for (const ScriptedPlatform::Question& q : platform.questions()) {
        err << "floquist graph: note: " << q.title.toStdString() << ": " << q.text.toStdString()
            << '\n';
    }
}

}  // namespace

QPageSize defaultGraphPageSize() {
    // A printer made without settings has the default printer's paper, or the locale's
    // (A4 or letter) when there is no printer: what "Prin&t" offers first.
    const QPrinter printer;
    const QPageSize size = printer.pageLayout().pageSize();
    return size.isValid() ? size : QPageSize(QPageSize::Letter);
}

QImage graphPicture(MainWindow& graph) {
    return graph.program().platform().captureWindow(&graph.canvas());
}

bool paintGraphPage(QPagedPaintDevice& device, const QImage& picture) {
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    const QRectF page = device.pageLayout().fullRectPixels(device.logicalDpiX());
    const double width = kPageWidthShare * page.width();
    const double height = width * kLetterLandscapeHeight / kLetterLandscapeWidth;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width, height), picture);
    return painter.end();
}

int runGraphExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::optional<ExportRequest> request = parseArguments(args, err);
    if (!request) {
        return 2;
    }
    const std::filesystem::path file(request->graphFile.toStdString());
    // The file's own unit system, so that its numbers plot as they were saved.
    const graph::GraphFileRead probe = graph::readGraphFile(file, UnitSystem::English);
    if (!probe.ok()) {
        err << "floquist graph: " << request->graphFile.toStdString() << ": " << *probe.error
            << '\n';
        return 1;
    }
    // A file whose values the windows would refuse is not drawn: its graph could not be trusted.
    if (const std::vector<FileFieldProblem> problems =
            data::graphFileProblems(probe.asSaved, probe.fileUnits);
        !problems.empty()) {
        err << "floquist graph: " << request->graphFile.toStdString()
            << ": the file holds values that are refused; nothing was drawn:\n"
            << listFileProblems(problems);
        return 1;
    }

    ScriptedPlatform platform;
    Program program(platform);
    MainWindow graph(program);
    createGraphWindows(program, &graph);
    graph.setWorkAreaOverride(kExportWorkArea);
    graph.history().setRecording(false);  // drawn once and written out: nothing to undo
    graph.show();
    graph.startUp(MainWindow::SplashScreen::Skip);  // no one is there to see it
    if (graph.units() != probe.fileUnits) {
        graph.switchUnits(probe.fileUnits);
    }
    if (const std::optional<QString> error = openGraphFields(graph, request->graphFile)) {
        err << "floquist graph: " << error->toStdString() << '\n';
        return 1;
    }
    graph
        .action(request->autoGraph ? QStringLiteral("mnuAuto")
                                   : QStringLiteral("mnuGraphDemandSupply"))
        ->trigger();
    // No events are processed: painting the window on the offscreen screen would only cost
    // time, since the picture is rendered from the canvas itself.
    // A graph with a curve left out would be taken for the whole graph: nothing is written.
    if (!graph.plotStops().empty()) {
        err << "floquist graph: " << request->graphFile.toStdString()
            << ": part of the graph could not be drawn; nothing was written:\n";
        for (const graph::PlotStop& stop : graph.plotStops()) {
            err << "  " << stop.curve << " was left out: " << stop.reason << ".\n";
        }
        return 1;
    }
    reportQuestions(platform, err);
    if (request->margins) {
        const auto limits = graph.plotLimits();
        const graph::SupplyMargins margins =
            limits ? graph::supplyMargins(graph.plotInput(), *limits) : graph::SupplyMargins{};
        out << (request->json ? graph::marginJson(margins)
                              : graph::marginTableText(graph::marginTable(margins)));
        if (!margins.complete) {
            err << "floquist graph: the graph stops before the supply is drawn, so there are "
                   "no margins\n";
        }
    }
    if (request->output.isEmpty()) {
        return 0;
    }

    const QImage picture = graphPicture(graph);
    const QByteArray bytes = request->pdf
                                 ? pdfPage(picture, request->page.value_or(defaultGraphPageSize()))
                                 : encodePng(picture);
    if (picture.isNull() || bytes.isEmpty()) {
        err << "floquist graph: the graph could not be drawn\n";
        return 1;
    }
    if (const std::optional<std::string> error = writeTextFileAtomically(
            std::filesystem::path(request->output.toStdString()),
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        err << "floquist graph: " << *error << '\n';
        return 1;
    }
    return 0;
}

}  // namespace floquist
