#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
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

TEST(ReportPrinterTest, CancelledDialogPrintsNothing) {
    ScriptedPlatform platform;  // no reply queued: the dialog is cancelled
    EXPECT_FALSE(ReportPrinter::print(platform, nullptr, smallReport(), {}));
    ASSERT_EQ(platform.questions().size(), 1u);
    EXPECT_EQ(platform.questions()[0].kind, "printer");
}

}  // namespace floquist
