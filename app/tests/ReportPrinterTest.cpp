#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ui/ReportPrinter.h"
#include "ui/ScriptedPlatform.h"

namespace floquist {

namespace {

ReportDocument smallReport() {
    ReportDocument doc;
    doc.beginReport();
    doc.setBold(true);
    doc.setUnderline(true);
    doc.setColour(ReportColour::Blue);
    doc.printLine({"", "FLOQUIST - TEST REPORT"});
    doc.setBold(false);
    doc.setUnderline(false);
    doc.setColour(ReportColour::Black);
    doc.printLine({"", "Flow (gpm)", "", "1,000.0"});
    return doc;
}

QImage logo() {
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

}  // namespace

TEST(ReportPrinterTest, PrinterDialogAnsweredWithAPathGivesAPdfWithTheText) {
    QTemporaryDir folder;
    const QString path = folder.filePath("report.pdf");
    ScriptedPlatform platform;
    platform.queueReply(path);
    ASSERT_TRUE(ReportPrinter::print(platform, nullptr, smallReport(), {{"logo", logo()}}));

    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
    // The text reads back where pdftotext is installed (it comes with the build's packages).
    QProcess pdftotext;
    pdftotext.start("pdftotext", {path, "-"});
    if (pdftotext.waitForFinished(20000) && pdftotext.exitCode() == 0) {
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        EXPECT_TRUE(text.contains("FLOQUIST - TEST REPORT"));
        EXPECT_TRUE(text.contains("1,000.0"));
    }
}

// The words of a PDF page with their boxes in points, as pdftotext finds them; empty where
// pdftotext is not installed.
QString wordBoxes(const QString& path) {
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-bbox", path, "-"});
    if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0) {
        return {};
    }
    QStringList words;
    for (const QString& line : QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\n')) {
        if (line.trimmed().startsWith("<word")) {
            words << line.trimmed();
        }
    }
    return words.join('\n');
}

// A report printed again draws the glyphs its first print shaped: the same words in the same
// places, and the title's top on its line, the sixth below the half-inch top margin (five
// empty lines of 9-point DejaVu Sans, 10.48 points apart, come first).
TEST(ReportPrinterTest, APrintAgainPlacesEveryWordAsTheFirst) {
    QTemporaryDir folder;
    ScriptedPlatform platform;
    QStringList boxes;
    for (const char* name : {"first.pdf", "again.pdf"}) {
        platform.queueReply(folder.filePath(name));
        ASSERT_TRUE(ReportPrinter::print(platform, nullptr, smallReport(), {}));
        boxes << wordBoxes(folder.filePath(name));
    }
    if (boxes[0].isEmpty()) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    EXPECT_EQ(boxes[0], boxes[1]);
    const QRegularExpression top(R"re(yMin="([0-9.]+)".*>FLOQUIST<)re");
    const QRegularExpressionMatch match = top.match(boxes[0]);
    ASSERT_TRUE(match.hasMatch()) << boxes[0].toStdString();
    EXPECT_NEAR(match.captured(1).toDouble(), 36.0 + 5 * 10.48, 1.0);
}

TEST(ReportPrinterTest, CancelledDialogPrintsNothing) {
    ScriptedPlatform platform;  // no reply queued: the dialog is cancelled
    EXPECT_FALSE(ReportPrinter::print(platform, nullptr, smallReport(), {}));
    ASSERT_EQ(platform.questions().size(), 1u);
    EXPECT_EQ(platform.questions()[0].kind, "printer");
}

}  // namespace floquist
