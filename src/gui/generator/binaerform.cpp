// SPDX-License-Identifier: GPL-3.0-or-later
#include "generator/binaerform.h"

#include "document/projectdocument.h"
#include "ledmatrix/ledmatrix.h"
#include "lfs/lfsreport.h"
#include "widgets/fitscrollarea.h"
#include "widgets/keyboardaccess.h"
#include "widgets/tledmatrix.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Report colours: white on navy, warnings and errors stand out.
const QColor kReportBack(0x00, 0x00, 0x80);
const QColor kReportText(Qt::white);
const QColor kWarningText(0xFF, 0xE0, 0x60);
const QColor kErrorText(0xFF, 0x80, 0x80);
const QColor kSuccessText(0x80, 0xFF, 0x80);

const QColor kGaugeGreen(0x00, 0x80, 0x00);
const QColor kGaugeRed(0xFF, 0x00, 0x00);

// Room for the whole glyph cell of each matrix; the LEDs are sized to fit it.
const QSize kLargeRoom(340, 340);
const QSize kSmallRoom(200, 180);

/// LED size and gap so that the whole matrix fits \a room (at least one pixel per LED).
void fitLeds(LedMatrix &m, const QSize &room)
{
    const int countX = qMax(1, m.LEDCountX());
    const int countY = qMax(1, m.LEDCountY());
    const int pitch = qBound(1, qMin(room.width() / countX, room.height() / countY), 12);
    const int distance = pitch >= 2 ? 1 : 0;
    m.SetLEDSize(pitch - distance);
    m.SetLEDDistance(distance);
}

QWidget *matrixFrame(TLEDMATRIX *matrix, const QSize &room, QWidget *parent)
{
    auto *frame = new QWidget(parent);
    frame->setMinimumSize(room);
    auto *layout = new QGridLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(matrix, 0, 0, Qt::AlignCenter);
    return frame;
}

} // namespace

TBinaerForm::TBinaerForm(QWidget *parent) : QDialog(parent)
{
    KeyboardAccess::Watch(this);
    setObjectName(QStringLiteral("BinaerForm"));
    setWindowTitle(tr("LFS-Datei-Erzeugung"));
    setModal(true);

    MemoOutput = new QListWidget(this);
    MemoOutput->setObjectName(QStringLiteral("MemoOutput"));
    MemoOutput->setSelectionMode(QAbstractItemView::NoSelection);
    // The report takes the focus, so a long one can be read and scrolled by keys.
    MemoOutput->setFocusPolicy(Qt::StrongFocus);
    MemoOutput->setAccessibleName(tr("Bericht"));
    MemoOutput->setTextElideMode(Qt::ElideNone);
    // Long lines wrap at the report's width: nothing is cut off or hidden sideways.
    MemoOutput->setWordWrap(true);
    MemoOutput->setResizeMode(QListView::Adjust);
    MemoOutput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        QPalette pal = MemoOutput->palette();
        pal.setColor(QPalette::Base, kReportBack);
        pal.setColor(QPalette::Text, kReportText);
        MemoOutput->setPalette(pal);
        MemoOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }
    // Wide enough for the closing row of dashes on one line, in the report's font
    // (bold, as errors are shown, to be safe).
    {
        QFont bold = MemoOutput->font();
        bold.setBold(true);
        const int textMargin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, MemoOutput) + 1);
        const int width = QFontMetrics(bold).horizontalAdvance(LfsReport::Dashes()) + textMargin
            + 2 * MemoOutput->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, MemoOutput)
            + 8;
        MemoOutput->setMinimumSize(qMax(520, width), 260);
    }

    auto *captionData = new QLabel(tr("Grösse ORV-Daten  in Byte                 :"), this);
    auto *captionFlash = new QLabel(tr("Grösse ORV-Flash (für Daten) in Byte  :"), this);
    captionData->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    captionFlash->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lbBinfileSize = new QLabel(QStringLiteral("??"), this);
    lbBinfileSize->setObjectName(QStringLiteral("lbBinfileSize"));
    lbFlashSize = new QLabel(QString::number(Generator.FlashSizeData), this);
    lbFlashSize->setObjectName(QStringLiteral("lbFlashSize"));
    for (QLabel *l : {lbBinfileSize, lbFlashSize}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(80);
    }

    auto *captionGauge = new QLabel(tr("Speicherauslastung des ORV-Flash"), this);
    SizeGauge = new QProgressBar(this);
    SizeGauge->setObjectName(QStringLiteral("SizeGauge"));
    SizeGauge->setRange(0, Generator.FlashSizeData);
    SizeGauge->setValue(0);
    SizeGauge->setAlignment(Qt::AlignCenter);
    SizeGauge->setFormat(QStringLiteral("%p%"));
    setGaugeColor(kGaugeGreen);

    LED1 = new TLEDMATRIX;
    LED1->setObjectName(QStringLiteral("LED1"));
    LED2 = new TLEDMATRIX;
    LED2->setObjectName(QStringLiteral("LED2"));
    // A new cell size (a new run) resizes the LEDs so the whole glyph stays visible.
    LedMatrix *large = &LED1->core();
    LedMatrix *small = &LED2->core();
    connect(large, &LedMatrix::sizeChanged, this, [large] { fitLeds(*large, kLargeRoom); });
    connect(small, &LedMatrix::sizeChanged, this, [small] { fitLeds(*small, kSmallRoom); });
    fitLeds(*large, kLargeRoom);
    fitLeds(*small, kSmallRoom);
    Generator.ProgramFolder = QCoreApplication::applicationDirPath();
    // The worker's signals arrive queued, in the order of the run.
    connect(&m_worker, &LfsGeneratorThread::lineAdded, this, &TBinaerForm::addReportLine);
    connect(&m_worker, &LfsGeneratorThread::cellsPrepared, this, &TBinaerForm::showCells);
    connect(&m_worker, &LfsGeneratorThread::glyphDrawn, this, &TBinaerForm::showGlyph);
    connect(&m_worker, &LfsGeneratorThread::progress, this, &TBinaerForm::showBytesUsed);
    connect(&m_worker, &LfsGeneratorThread::finished, this, &TBinaerForm::runEnded);

    auto *largeBox = new QGroupBox(tr("Grosser Font:"), this);
    auto *largeLayout = new QVBoxLayout(largeBox);
    largeLayout->addWidget(matrixFrame(LED1, kLargeRoom, largeBox));
    auto *smallBox = new QGroupBox(tr("Kleiner Font:"), this);
    auto *smallLayout = new QVBoxLayout(smallBox);
    smallLayout->addWidget(matrixFrame(LED2, kSmallRoom, smallBox));

    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnZskUpdate = new QPushButton(tr("Zur ZSK übertragen"), this);
    btnZskUpdate->setObjectName(QStringLiteral("btnZskUpdate"));
    btnZskUpdate->setEnabled(false);
    connect(btnOK, &QPushButton::clicked, this, &TBinaerForm::btnOKClick);
    connect(btnZskUpdate, &QPushButton::clicked, this, &TBinaerForm::btnZskUpdateClick);

    auto *sizes = new QGridLayout;
    sizes->addWidget(captionData, 0, 0);
    sizes->addWidget(lbBinfileSize, 0, 1);
    sizes->addWidget(captionFlash, 1, 0);
    sizes->addWidget(lbFlashSize, 1, 1);
    sizes->setColumnStretch(2, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(MemoOutput, 1);
    left->addLayout(sizes);
    left->addWidget(captionGauge);
    left->addWidget(SizeGauge);

    auto *right = new QVBoxLayout;
    right->addWidget(largeBox, 2);
    right->addWidget(smallBox, 1);

    // Report and matrices scroll on a screen too small for them; the buttons stay.
    auto *bodyWidget = new QWidget;
    auto *body = new QHBoxLayout(bodyWidget);
    body->setContentsMargins(0, 0, 0, 0);
    body->addLayout(left, 3);
    body->addLayout(right, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnZskUpdate);
    buttons->addWidget(btnOK);

    auto *root = new QVBoxLayout(this);
    root->addWidget(new FitScrollArea(bodyWidget), 1);
    root->addLayout(buttons);
}

TBinaerForm::~TBinaerForm()
{
    // A run still in progress ends before the generator goes; nothing it reports
    // from here on reaches this window.
    disconnect(&m_worker, nullptr, this, nullptr);
    m_worker.Wait();
}

void TBinaerForm::CopyLedColors(const LedMatrix &source)
{
    for (TLEDMATRIX *m : {LED1, LED2}) {
        LedMatrix &c = m->core();
        c.SetColorOff(source.ColorOff());
        c.SetColorOn(source.ColorOn());
        c.SetColorUnk(source.ColorUnk());
        c.SetBoxColorOff(source.BoxColorOff());
        c.SetBoxColorOn(source.BoxColorOn());
        c.SetBoxColorUnk(source.BoxColorUnk());
        c.Redraw();
    }
}

void TBinaerForm::SetUserFonts(const TUserFont *large, const TUserFont *small)
{
    m_worker.SetUserFonts(large, small);
}

bool TBinaerForm::PrepareRun(const QString &projectPath, const QString &outputPath, qint32 flashSizeData,
                             qint32 flashSize, QString *error)
{
    if (m_running) {
        // The run in progress reads these inputs.
        if (error)
            *error = tr("Es wird bereits eine LFS-Datei erzeugt.");
        return false;
    }
    ProjectDocument::GenerateOptions options;
    options.OutputFileName = outputPath;
    options.FlashSizeData = flashSizeData;
    options.FlashSize = flashSize;
    const ProjectReadResult read = ProjectDocument::PrepareGeneration(projectPath, options, Generator);
    if (!read.ok()) {
        if (error)
            *error = read.Error; // the file and what is wrong with it
        return false;
    }
    m_runPending = true;
    return true;
}

int TBinaerForm::StartRun(const QString &projectPath, const QString &outputPath, qint32 flashSizeData,
                          qint32 flashSize)
{
    QString error;
    if (!PrepareRun(projectPath, outputPath, flashSizeData, flashSize, &error)) {
        QMessageBox::critical(ownerForMessages(), windowTitle(), error);
        return QDialog::Rejected;
    }
    return exec();
}

QWidget *TBinaerForm::ownerForMessages()
{
    // A hidden window cannot carry a message box: use the main window then.
    if (!isVisible() && parentWidget())
        return parentWidget();
    return this;
}

void TBinaerForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only an opening for a new project runs the generator; coming back from the
    // transfer window or a message box shows the last report unchanged.
    if (m_runPending && !event->spontaneous())
        QTimer::singleShot(0, this, &TBinaerForm::FormActivate);
}

void TBinaerForm::FormActivate()
{
    if (!m_runPending || m_running)
        return;
    m_runPending = false;
    m_running = true;
    ++m_runCount;

    btnOK->setEnabled(false);
    btnZskUpdate->setEnabled(false);
    MemoOutput->clear();
    lbFlashSize->setText(QString::number(Generator.FlashSizeData));
    lbBinfileSize->setText(QStringLiteral("??"));
    SizeGauge->setRange(0, qMax(0, Generator.FlashSizeData));
    SizeGauge->setValue(0);
    setGaugeColor(kGaugeGreen);

    if (!m_worker.Start(&Generator)) {
        // Only while an earlier run is still in progress, which the state above
        // rules out; the window stays closable all the same.
        m_running = false;
        btnOK->setEnabled(true);
        return;
    }
    Q_EMIT runStarted();
}

void TBinaerForm::runEnded()
{
    if (!m_running)
        return;
    const LfsGenerator::Outcome outcome = Generator.LastOutcome();

    lbBinfileSize->setText(outcome.BinfileSize < 0 ? QStringLiteral("??") : QString::number(outcome.BinfileSize));
    // A value beyond the maximum would be ignored by the bar: an overflow shows full.
    const qint64 used = qBound(qint64(0), outcome.BinfileSize, qint64(SizeGauge->maximum()));
    SizeGauge->setValue(int(used));
    if (outcome.Overflow)
        setGaugeColor(kGaugeRed);
    btnZskUpdate->setEnabled(outcome.Success);
    btnOK->setEnabled(true);
    m_running = false;

    showOutcome(outcome);
    Q_EMIT runFinished(outcome.Success);
}

void TBinaerForm::showOutcome(const LfsGenerator::Outcome &outcome)
{
    QString text;
    QMessageBox::Icon icon = QMessageBox::Warning;
    if (!outcome.MessageBox.isEmpty()) {
        text = outcome.MessageBox;
        icon = QMessageBox::Critical;
    } else if (outcome.WarningBox) {
        text = tr("Das LFS-File wurde erzeugt. Es sind jedoch Warnungen aufgetreten.") + QStringLiteral("\r\n")
               + tr("Die ORV-Anzeige könnte ggf. nicht so reagieren wie von Ihnen vorgesehen !");
    }
    if (text.isEmpty())
        return;

    auto *box = new QMessageBox(icon, windowTitle(), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (outcome.Overflow) {
        // The window closes by itself once the message has been read.
        connect(box, &QMessageBox::finished, this, [this] {
            QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
        });
    }
    box->open();
}

void TBinaerForm::addReportLine(const QString &line)
{
    auto *item = new QListWidgetItem(line, MemoOutput);
    if (line.startsWith(LfsReport::ErrorPrefix()) || line == LfsReport::FailureLine()) {
        item->setForeground(kErrorText);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
    } else if (line.startsWith(LfsReport::WarningPrefix())) {
        item->setForeground(kWarningText);
    } else if (line == LfsReport::SuccessLine()) {
        item->setForeground(kSuccessText);
    }
    MemoOutput->scrollToBottom();
    Q_EMIT lineAdded(line);
}

void TBinaerForm::showCells(QSize largeCell, QSize smallCell)
{
    // A new run's cells: the matrices take their size (the LEDs are fitted to it)
    // and start dark.
    const std::pair<TLEDMATRIX *, QSize> cells[] = {{LED1, largeCell}, {LED2, smallCell}};
    for (const auto &[matrix, cell] : cells) {
        LedMatrix &m = matrix->core();
        m.SetLEDCountX(cell.width());
        m.SetLEDCountY(cell.height());
        m.ClearAll();
        m.Redraw();
    }
}

void TBinaerForm::showGlyph(bool largeFont, const QImage &cell)
{
    if (cell.isNull())
        return;
    LedMatrix &m = (largeFont ? LED1 : LED2)->core();
    QImage raster = cell;
    m.PutBitmap(raster, TRect(0, 0, cell.width() - 1, cell.height() - 1), false);
    // Painted at once: every glyph is seen, however fast the next one follows.
    m.RedrawNow();
}

void TBinaerForm::showBytesUsed(qint64 bytesUsed)
{
    // The bar follows the data as it is written; the size label waits for the end.
    SizeGauge->setValue(int(qBound(qint64(0), bytesUsed, qint64(SizeGauge->maximum()))));
}

void TBinaerForm::setGaugeColor(const QColor &color)
{
    SizeGauge->setStyleSheet(QStringLiteral("QProgressBar { text-align: center; } "
                                            "QProgressBar::chunk { background-color: %1; }")
                                 .arg(color.name()));
}

void TBinaerForm::btnOKClick()
{
    accept();
}

void TBinaerForm::btnZskUpdateClick()
{
    if (m_running || !btnZskUpdate->isEnabled())
        return;
    Q_EMIT transferRequested();
}

void TBinaerForm::reject()
{
    if (m_running || m_runPending)
        return;
    QDialog::reject();
}

void TBinaerForm::done(int result)
{
    if (m_running || m_runPending)
        return;
    QDialog::done(result);
}

void TBinaerForm::closeEvent(QCloseEvent *event)
{
    if (m_running || m_runPending) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
