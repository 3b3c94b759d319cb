// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/uebertragung.h"

#include "kerneldll.h"
#include "settings/inifile.h"
#include "settings/programsettings.h"
#include "transferplan.h"
#include "widgets/keyboardaccess.h"
#include "wireprotocol.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Height in pixels of each of the two progress rows; the list's fixed height in the constructor is
// computed from it.
constexpr int kRowHeight = 25;

/// Widens a message box's texts to their longest line (up to 600 pixels), so that
/// the box does not break a short message in the middle of a word.
void GiveTextRoom(QMessageBox *box)
{
    // Both labels are looked up by these object names; a name with no matching label is skipped,
    // and that part of the box keeps its default width.
    for (const char *name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        auto *label = box->findChild<QLabel *>(QLatin1StringView(name));
        if (!label)
            continue;
        int widest = 0;
        for (const QString &line : label->text().split(u'\n'))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        // Example: a longest line of 300 pixels gives a minimum width of 308; one of 700 pixels is
        // capped at 600, so a very long line still wraps.
        label->setMinimumWidth(std::min(widest + 8, 600));
    }
}

// The buffer starts as spaces with a terminator at index 12, so a call that writes nothing yields
// twelve spaces; the library is given 255 bytes of room, and index 255 is terminated after the
// call so the text always ends inside the buffer.
QString kernelText(void (*call)(char *, int32_t))
{
    char buffer[256];
    std::fill(std::begin(buffer), std::end(buffer), ' ');
    buffer[12] = '\0';
    call(buffer, 255);
    buffer[255] = '\0';
    return QString::fromUtf8(buffer);
}

constexpr QSize kAnimationSize(120, 36);

/// One picture of the running-copy animation: a sheet on its way from one folder to
/// the other, drawn at the screen's device pixels (`dpr` of the widget showing it).
QPixmap animationFrame(int frame, int frames, qreal dpr)
{
    // The pixmap holds kAnimationSize in device pixels (240 by 72 at dpr 2), but because its
    // device pixel ratio is set, the drawing below works in the 120 by 36 logical coordinates.
    QPixmap pm(kAnimationSize * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Draws one folder with its left edge at x: a 28 by 20 body from y 12 and a 12 by 4 tab on top
    // of it.
    const auto folder = [&](int x) {
        p.setPen(QColor(0x80, 0x60, 0x00));
        p.setBrush(QColor(0xF0, 0xC8, 0x40));
        p.drawRect(x, 12, 28, 20);
        p.drawRect(x, 8, 12, 4);
    };
    // The folders sit at x 2 and x 90; the sheet travels between them.
    folder(2);
    folder(90);
    // t runs from 0 up to (frames-1)/frames, so the sheet never quite reaches the right folder. It
    // moves right linearly and lifts on a sine arc, both truncated to whole pixels. Example, frame
    // 4 of 16: t is 0.25, x = 14 + int(19.5) = 33 and y = 10 - int(5.66) = 5. Frame 0 sits at x
    // 14, y 10.
    const double t = double(frame) / frames;
    const int x = 14 + int(t * 78);
    const int y = 10 - int(std::sin(t * 3.14159) * 8);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(x, y, 14, 18);
    for (int l = 0; l < 3; ++l)
        p.drawLine(x + 3, y + 5 + l * 4, x + 11, y + 5 + l * 4);
    return pm;
}

/// The first frame's left folder, marking the row being sent; one picture for each
/// scale, so it is sharp on every screen.
QIcon rowIcon()
{
    QIcon icon;
    for (const qreal dpr : {1.0, 2.0}) {
        // The 32 by 28 crop from (0, 6), scaled by dpr, covers the left folder of frame 0, which
        // is drawn from x 2 to 30 and y 8 to 32. The copy needs its own ratio set so the icon uses
        // it as the picture for that scale.
        QPixmap folder = animationFrame(0, 16, dpr).copy(QRect(QPoint(0, 6) * dpr, QSize(32, 28) * dpr));
        folder.setDevicePixelRatio(dpr);
        icon.addPixmap(folder);
    }
    return icon;
}

} // namespace

// Binds each call to the library's C functions. Device names are converted with the file-name
// encoding; folders and file paths are passed as UTF-8.
KernelCalls KernelCalls::Library()
{
    KernelCalls k;
    k.SetPort = [](const QString &device, int baud) {
        knl_SetPortName(QFile::encodeName(device).constData());
        knl_SetBaudRate(baud);
    };
    // The library's result is returned unchanged; btnOKClick treats zero as failure.
    k.OpenKernel = [](QObject *receiver, int comPort) { return knl_OpenKernel(0, receiver, comPort); };
    // The library's last error text, read into a 512-byte buffer and decoded as UTF-8.
    k.LastError = [] {
        char buffer[512];
        knl_GetLastError(buffer, sizeof buffer);
        return QString::fromUtf8(buffer);
    };
    k.SetTmpFilePath = [](const QString &folder) { knl_SetTmpFilePath(folder.toUtf8().constData()); };
    k.SetTransferFile = [](const QString &file) { knl_SetTransferFile(file.toUtf8().constData()); };
    k.GetKernelVersion = [] { return kernelText(knl_GetKernelVersion); };
    // An empty data array goes out as a null pointer with length 0, which is how the file job is
    // started (btnOKClick passes QByteArray()).
    k.StartLMSJob = [](int zsk, int job, const QByteArray &data) {
        knl_StartLMSJob(0, zsk, job, 0, data.isEmpty() ? nullptr : data.constData(), int32_t(data.size()));
    };
    k.CloseKernel = [] { knl_CloseKernel(); };
    return k;
}

// Builds the controls, the timers and the default callbacks based on message boxes. Kernel,
// TickCount and the callbacks are public members, so tests can replace them after construction.
TZskUebertragung::TZskUebertragung(const AppContext &context, QWidget *parent)
    : QDialog(parent), Kernel(KernelCalls::Library()), m_context(context)
{
    KeyboardAccess::Watch(this);
    setObjectName(u"ZskUebertragung"_s);
    setWindowTitle(tr("LFS-Datei Übertragung zur ZSK..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    // One static timer serves every window and is started by the first one. TickCount truncates
    // its milliseconds to 32 bits, so the count wraps after 2^32 ms, about 49.7 days.
    static QElapsedTimer ticks;
    if (!ticks.isValid())
        ticks.start();
    TickCount = [] { return quint32(ticks.elapsed()); };
    ShowMessage = [this](const QString &text, const QString &detail, QMessageBox::Icon icon, const QString &caption) {
        // An empty caption falls back to the window title as it is when the box opens, which
        // includes the library version during a transfer.
        QMessageBox box(icon, caption.isEmpty() ? windowTitle() : caption, text, QMessageBox::Ok, this);
        box.setInformativeText(detail);
        GiveTextRoom(&box);
        box.exec();
    };
    ConfirmAbandon = [this] {
        QMessageBox box(QMessageBox::Question, windowTitle(),
                        tr("Die Übertragung läuft noch. Abbrechen?\n"
                           "Die Etagenanzeige ist dann nicht aktualisiert."),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        GiveTextRoom(&box);
        // The open box is published in m_question so that CloseQuestion can answer it No when the
        // transfer ends by itself. Because m_question is a QPointer, it also clears itself if the
        // box is destroyed.
        m_question = &box;
        const int answer = box.exec();
        m_question = nullptr;
        return answer == QMessageBox::Yes;
    };
    // Does nothing when no question is open.
    CloseQuestion = [this] {
        if (m_question)
            m_question->done(QMessageBox::No);
    };

    // No is the default answer, so pressing Enter does not send a file meant only for the
    // simulator.
    ConfirmStandIn = [this](const QStringList &standIns) {
        return QMessageBox::question(this, windowTitle(),
                                     tr("Die Datei wurde aus den Platzhalter-Vorlagen %1 erzeugt und ist nur für "
                                        "den Simulator geeignet.\nTrotzdem senden?")
                                         .arg(standIns.join(u", "_s)),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };

    lbFilename = new QLabel(this);
    lbFilename->setObjectName(u"lbFilename"_s);
    lbFilename->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cbZsk = new QComboBox(this);
    cbZsk->setObjectName(u"cbZsk"_s);
    // Eight entries, "ZSK A" to "ZSK H". Their index, 0 to 7, is the zsk value btnOKClick passes
    // to StartLMSJob.
    for (QChar c = u'A'; c <= u'H'; c = QChar(c.unicode() + 1))
        cbZsk->addItem(u"ZSK "_s + c);
    cbPort = new QComboBox(this);
    cbPort->setObjectName(u"cbPort"_s);
    cbPort->setEditable(true);
    cbPort->setMinimumWidth(160);
    // Besides the local devices, a line behind a device server, typed as a URL.
    cbPort->setToolTip(tr("Serielle Schnittstelle, oder die Leitung eines Geräteservers im Netz: "
                          "tcp://RECHNER:PORT (roh) oder rfc2217://RECHNER:PORT (Telnet, RFC 2217)"));
    // activated covers a choice from the list and editingFinished covers a typed device; storePort
    // ignores a value that is already stored.
    connect(cbPort, &QComboBox::activated, this, [this] { storePort(); });
    connect(cbPort->lineEdit(), &QLineEdit::editingFinished, this, [this] { storePort(); });

    btnOK = new QPushButton(tr("Übertragung starten"), this);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Abbruch"), this);
    btnCancel->setObjectName(u"btnCancel"_s);
    connect(btnOK, &QPushButton::clicked, this, &TZskUebertragung::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TZskUebertragung::btnCancelClick);

    VT = new QTreeWidget(this);
    VT->setObjectName(u"VT"_s);
    VT->setColumnCount(3);
    VT->setHeaderLabels({tr("Stufe"), tr("Fortschritt"), tr("Info")});
    VT->setRootIsDecorated(false);
    VT->setUniformRowHeights(true);
    VT->setSelectionBehavior(QAbstractItemView::SelectRows);
    VT->setSelectionMode(QAbstractItemView::SingleSelection);
    VT->setAccessibleName(tr("Fortschritt"));
    // "Stage" 160 and "Info" 180 pixels, or what their texts need in this font.
    QFont bold = VT->font();
    bold.setBold(true);
    // Example: if the stage title in bold measures 150 pixels, the column is max(160, 190) = 190
    // pixels.
    VT->setColumnWidth(0, std::max(160, QFontMetrics(bold).horizontalAdvance(tr("LFS-Dateiübertragung")) + 40));
    // "Info" takes the rest of the window's width; a text still cut shows whole as tooltip.
    VT->setColumnWidth(1, std::max(90, VT->fontMetrics().horizontalAdvance(tr("Fortschritt")) + 24));
    VT->header()->setStretchLastSection(true);
    // Horizontal grid lines; the selected row blended light yellow (0xFFFFB3), black text.
    VT->setStyleSheet(u"QTreeWidget::item { border-bottom: 1px solid #d0d0d0; color: black; }"
                      "QTreeWidget::item:selected { background: rgba(255, 255, 179, 200); color: black; }"_s);
    // Both rows exist for the whole life of the window. Row 0 is the file stage and row 1 the
    // update stage; setRow and RowText ignore any other index.
    for (int row = 0; row < 2; ++row) {
        auto *item = new QTreeWidgetItem(VT);
        item->setTextAlignment(2, Qt::AlignCenter);
        item->setSizeHint(0, QSize(160, kRowHeight));
    }
    // Header height, plus two 25-pixel rows, plus 6 pixels, so both rows fit without scrolling.
    VT->setFixedHeight(VT->header()->sizeHint().height() + 2 * kRowHeight + 6);
    VT->hide();

    Animate = new QLabel(this);
    Animate->setObjectName(u"Animate"_s);
    Animate->setFixedSize(kAnimationSize);
    Animate->hide();
    m_animationTimer = new QTimer(this);
    // 80 ms per frame over 16 frames: the sheet crosses in 1.28 seconds and then starts again.
    m_animationTimer->setInterval(80);
    connect(m_animationTimer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % 16;
        Animate->setPixmap(animationFrame(m_frame, 16, Animate->devicePixelRatioF()));
    });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    // Ticks once a second during the update stage to refresh the countdown.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TZskUebertragung::Timer1Timer);
    TimeoutTimer = new QTimer(this);
    TimeoutTimer->setObjectName(u"TimeoutTimer"_s);
    // Fires once; WMLMSFileProgress restarts it during the file stage, so it measures silence
    // rather than total time.
    TimeoutTimer->setSingleShot(true);
    connect(TimeoutTimer, &QTimer::timeout, this, &TZskUebertragung::TimeoutTimerTimer);

    auto *target = new QHBoxLayout;
    // The labels are the fields' buddies: their mnemonics reach the fields and screen
    // readers name the fields by them, not by their values.
    auto *zskLabel = new QLabel(tr("Übertragung zu:"), this);
    zskLabel->setBuddy(cbZsk);
    auto *portLabel = new QLabel(tr("Schnittstelle:"), this);
    portLabel->setBuddy(cbPort);
    target->addWidget(zskLabel);
    target->addWidget(cbZsk);
    target->addSpacing(12);
    target->addWidget(portLabel);
    target->addWidget(cbPort, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Animate);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbFilename);
    layout->addLayout(target);
    layout->addWidget(VT);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(620, 230);
}

TZskUebertragung::~TZskUebertragung()
{
    // The library is open only while an attempt runs. CloseKernel is checked because a test may
    // leave it unset.
    if (m_stage != Stage::Idle && Kernel.CloseKernel)
        Kernel.CloseKernel(); // the library posts to this window: never leave it running
}

int TZskUebertragung::RunFor(const QString &file)
{
    // btnOKClick reads the file name back from this label. exec returns Accepted only after a
    // successful update, and Rejected otherwise.
    lbFilename->setText(file);
    setWindowState(Qt::WindowNoState);
    return exec();
}

QString TZskUebertragung::RowText(int row, int column) const
{
    const QTreeWidgetItem *item = VT->topLevelItem(row);
    // Rows outside 0 and 1 give an empty string.
    return item ? item->text(column) : QString();
}

int TZskUebertragung::SelectedRow() const
{
    // -1 when no row is current, as before the first attempt.
    return VT->indexOfTopLevelItem(VT->currentItem());
}

QString TZskUebertragung::Device() const
{
    // The settings are read afresh on each call, so a port just stored by storePort takes effect
    // at once.
    const IniFile ini(m_context.SettingsPath());
    return TransferPlan::Device(ini.ReadString(Keys::kBinFile, Keys::kPortName, QString()),
                                ini.ReadInteger(Keys::kBinFile, Keys::kComPort, 0));
}

void TZskUebertragung::setRow(int row, int column, const QString &text)
{
    if (QTreeWidgetItem *item = VT->topLevelItem(row)) {
        item->setText(column, text);
        // The tooltip shows the whole text when the stretched Info column cuts it off; trimming
        // drops the leading space of the countdown text.
        item->setToolTip(column, text.trimmed());
    }
}

void TZskUebertragung::selectRow(int row)
{
    // Only the given row is bold and carries the folder icon. An index outside the list clears
    // both on every row and leaves no current item.
    for (int r = 0; r < VT->topLevelItemCount(); ++r) {
        QTreeWidgetItem *item = VT->topLevelItem(r);
        QFont f = item->font(0);
        f.setBold(r == row);
        item->setFont(0, f);
        item->setIcon(0, r == row ? rowIcon() : QIcon());
    }
    VT->setCurrentItem(VT->topLevelItem(row));
    VT->viewport()->update();
}

void TZskUebertragung::startAnimation(bool on)
{
    // The animation resumes at the frame where it stopped, because m_frame is not reset.
    Animate->setVisible(on);
    if (on) {
        Animate->setPixmap(animationFrame(m_frame, 16, Animate->devicePixelRatioF()));
        m_animationTimer->start();
    } else {
        m_animationTimer->stop();
    }
}

void TZskUebertragung::fillPorts()
{
    // Example: with "/dev/ttyUSB0" configured but not present, and the system listing
    // "/dev/ttyS0", the list becomes "/dev/ttyUSB0", "/dev/ttyS0", with the configured entry
    // selected. A typed network line is placed first in the same way.
    const QString configured = Device();
    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.append(info.systemLocation());
    if (!ports.contains(configured))
        ports.prepend(configured);
    cbPort->clear();
    cbPort->addItems(ports);
    cbPort->setCurrentText(configured);
}

void TZskUebertragung::storePort()
{
    // Neither empty text nor the device already stored is written. Anything else goes under
    // Keys::kPortName, where Device() reads it back.
    const QString device = cbPort->currentText().trimmed();
    if (device.isEmpty() || device == Device())
        return;
    IniFile ini(m_context.SettingsPath());
    if (!ini.WriteString(Keys::kBinFile, Keys::kPortName, device))
        message(tr("Die Einstellung konnte nicht gespeichert werden."), m_context.SettingsPath(),
                QMessageBox::Warning);
}

void TZskUebertragung::message(const QString &text, const QString &detail, QMessageBox::Icon icon,
                               const QString &caption)
{
    // Nothing is shown while ShowMessage is unset.
    if (ShowMessage)
        ShowMessage(text, detail, icon, caption);
}

void TZskUebertragung::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only the window's own show, as done by exec, resets it.
    if (!e->spontaneous())
        FormActivate();
}

void TZskUebertragung::FormActivate()
{
    // A show during a transfer leaves its progress untouched.
    if (m_stage != Stage::Idle)
        return;
    // The main window takes this window's state (normal): a minimised editor comes back
    // with it, so the transfer's messages are not left behind an icon.
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr)
        owner->setWindowState(owner->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized
                                                       | Qt::WindowFullScreen));
    setWindowTitle(tr("LFS-Datei Übertragung zur ZSK..."));
    // Each showing starts over: first controller, configured port, list hidden, and progress and
    // info columns blank.
    cbZsk->setCurrentIndex(0);
    fillPorts();
    startAnimation(false);
    FileDone = false;
    FileResult = 0;
    UpdateDone = false;
    UpdateResult = 0;
    ElapsedSeconds = 0;
    btnCancel->setEnabled(true);
    btnOK->setEnabled(true);
    VT->hide();
    setRow(0, 0, tr("LFS-Dateiübertragung"));
    setRow(1, 0, u"ZSK->ORV Update"_s);
    for (int row = 0; row < 2; ++row) {
        setRow(row, 1, QString());
        setRow(row, 2, QString());
    }
}

void TZskUebertragung::btnOKClick()
{
    // A repeated click during an attempt is ignored; the button is disabled then as well.
    if (m_stage != Stage::Idle)
        return;
    // A flash file from stand-in templates never goes to a display unasked.
    const TransferSource source = TransferCopy::Check(lbFilename->text());
    // Declining leaves the window unchanged, because nothing has been shown or disabled yet.
    if (!source.StandIns.isEmpty() && !ConfirmStandIn(source.StandIns))
        return;
    // Stored before Device() is read below, so a typed device that never triggered editingFinished
    // is the one used.
    storePort();
    VT->show();
    for (int row = 0; row < 2; ++row) {
        setRow(row, 1, QString());
        setRow(row, 2, QString());
    }
    selectRow(0);
    btnOK->setEnabled(false);
    // "Abbruch" stays: during a transfer it asks whether to abandon it.
    cbPort->setEnabled(false);
    startAnimation(true);
    m_abandoned = false;
    // The controller is fixed for the whole attempt; changing the combo box afterwards does not
    // affect the update job.
    m_zsk = cbZsk->currentIndex();
    // Every attempt starts its own count: the progress filter compares with it.
    ElapsedSeconds = 0;
    // -1 means no response yet. A stage that ends without its response reports "Fehler -1" unless
    // a more specific reason applies.
    FileStatus = UpdateStatus = -1;
    FileError.clear();
    UpdateError.clear();
    // From here on, every exit goes through finishAttempt, which returns the stage to Idle.
    m_stage = Stage::File; // the library is opened from here on

    const QString folder = m_context.TransferFolder();
    if (!QDir().mkpath(folder)) {
        message(tr("Der Ordner %1 kann nicht angelegt werden.").arg(folder), AppContext::WhyNoFolder(folder),
                QMessageBox::Critical);
        finishAttempt();
        return;
    }

    // A damaged file never goes to the line (the same check as "orvedit-cli send").
    if (!source.ok()) {
        setRow(0, 2, source.Details.isEmpty() ? source.Error : source.Details.join(u"; "_s));
        // finishAttempt runs before the message, so the controls are enabled again while the box
        // is open.
        finishAttempt();
        message(source.Error, source.Details.join(u'\n'), QMessageBox::Critical);
        return;
    }
    QString error;
    if (!m_copy.Create(folder, source.Bytes, &error)) {
        finishAttempt();
        message(error, QString(), QMessageBox::Critical);
        return;
    }
    // The size sets both stage timeouts and the update estimate.
    TransferSize = qint32(source.Bytes.size());

    const IniFile ini(m_context.SettingsPath());
    // The COM number and the baud rate come from the settings; with no baud rate stored,
    // TransferPlan::kDefaultBaud applies.
    const int comPort = ini.ReadInteger(Keys::kBinFile, Keys::kComPort, 0);
    const QString device = Device();
    Kernel.SetPort(device, ini.ReadInteger(Keys::kBinFile, Keys::kBaudRate, TransferPlan::kDefaultBaud));
    if (!Kernel.OpenKernel(this, comPort)) {
        const QString why = Kernel.LastError();
        setRow(0, 2, tr("Kein Com-Port"));
        // If the library gives no error text, the device name is shown as the detail.
        message(tr("Kein Zugriff auf Com-Port möglich"), why.isEmpty() ? device : why, QMessageBox::Warning);
        finishAttempt();
        return;
    }
    Kernel.SetTmpFilePath(folder);
    // The library sends this attempt's own copy of the file.
    if (Kernel.SetTransferFile)
        Kernel.SetTransferFile(m_copy.Path());
    setWindowTitle(tr("LFS-Datei Übertragung zur ZSK (") + Kernel.GetKernelVersion() + u")"_s);

    FileDone = false;
    // FileResult is 1 while the file job runs; the file response in WMLMSResponse overwrites it.
    FileResult = 1;
    TimedOut = false;
    // The file stage ends when the library stops reporting progress.
    TimeoutTimer->setInterval(int(TransferPlan::FileStageTimeoutSeconds(TransferSize) * 1000));
    TimeoutTimer->start();
    // The job's outcome arrives later as a KnlMessage::Response event, which event() hands to
    // WMLMSResponse.
    Kernel.StartLMSJob(m_zsk, KNL_JOB_SENDFILE, QByteArray());
}

void TZskUebertragung::fileStageEnded()
{
    // Reached from a file response, from the timeout or from abandon. Success needs both a
    // response and Wire::StatusOk.
    TimeoutTimer->stop();
    if (!FileDone || FileStatus != Wire::StatusOk) {
        // The reason is chosen in this order: abandoned, timed out, the response's own text, then
        // its status number. For example, a response with status 3 and no text reads "Fehler 3".
        const QString why = m_abandoned ? tr("Abgebrochen")
            : TimedOut                  ? tr("Keine Rückmeldung seit %1 s")
                                 .arg(TransferPlan::FileStageTimeoutSeconds(TransferSize))
            : FileError.isEmpty()       ? tr("Fehler %1").arg(FileStatus)
                                        : FileError;
        setRow(0, 2, why);
        finishAttempt();
        message(tr("Filetransfer-Fehler!"), why, QMessageBox::Warning, tr("Warnung"));
        return;
    }
    setRow(0, 2, tr("Fertig"));
    // On success the marker moves to the update row before the update job starts.
    selectRow(1);

    UpdateDone = false;
    UpdateResult = 0;
    // Set before StartLMSJob, so that WMLMSResponse accepts the update response.
    m_stage = Stage::Update;
    Kernel.StartLMSJob(m_zsk, KNL_JOB_UPDATE, TransferPlan::UpdateRequest());
    EstimateSeconds = qint32(TransferPlan::EstimateSeconds(TransferSize));
    // Example: an estimate of 120 seconds started at tick 5000 gives EndTick 125000, which
    // Timer1Timer counts down against. The arithmetic is unsigned, so it wraps together with
    // TickCount.
    EndTick = TickCount() + quint32(EstimateSeconds) * 1000u;
    // Reset so the countdown, and the progress filter that compares with it, start from zero for
    // this stage.
    ElapsedSeconds = 0;
    Timer1->start();
    TimedOut = false;
    TimeoutTimer->setInterval(int(TransferPlan::UpdateStageTimeoutSeconds(TransferSize) * 1000));
    TimeoutTimer->start();
}

void TZskUebertragung::updateStageEnded()
{
    TimeoutTimer->stop();
    Timer1->stop();
    startAnimation(false);
    // Checked first, so a controller that stays silent is reported as a timeout and not as "Fehler
    // -1".
    if (TimedOut && !UpdateDone) {
        setRow(1, 2, tr("Keine Rückmeldung"));
        finishAttempt();
        message(tr("Timeout, Keine Rückmeldung der ZSK !"), QString(), QMessageBox::Warning, tr("Warnung"));
        return;
    }
    if (!UpdateDone || UpdateStatus != Wire::StatusOk) {
        const QString why = m_abandoned      ? tr("Abgebrochen")
            : UpdateError.isEmpty() ? tr("Fehler %1").arg(UpdateStatus)
                                    : UpdateError;
        setRow(1, 2, why);
        finishAttempt();
        message(tr("ORV-Download fehlerhaft oder noch nicht abgeschlossen!"), why, QMessageBox::Warning);
        return;
    }
    // Success sets 100 % itself, because the display based on the estimate may stop short of it.
    setRow(1, 1, u"100 %"_s);
    setRow(1, 2, tr("Fertig"));
    finishAttempt();
    message(tr("Die Etagenanzeige ist jetzt aktualisiert."), QString(), QMessageBox::Information);
    // The dialog closes with Accepted unless the attempt was abandoned; RunFor returns that
    // result.
    if (!m_abandoned)
        done(QDialog::Accepted);
}

void TZskUebertragung::finishAttempt()
{
    // The transfer ended by itself while the user was asked whether to abandon it:
    // the question is answered, and only the outcome is shown.
    if (CloseQuestion)
        CloseQuestion();
    // Idle is set first, so askAbandon, closeEvent and FormActivate already see the attempt as
    // over.
    m_stage = Stage::Idle;
    btnOK->setEnabled(true);
    btnCancel->setEnabled(true);
    cbPort->setEnabled(true);
    // Called on every exit, including those before OpenKernel was reached or after it failed.
    Kernel.CloseKernel();
    // Events the library posted before it stopped belong to the finished attempt.
    QCoreApplication::removePostedEvents(this, KnlMessage::Response);
    QCoreApplication::removePostedEvents(this, KnlMessage::FileProgress);
    Timer1->stop();
    TimeoutTimer->stop();
    startAnimation(false);
    // The working copy is deleted at every end of an attempt, whether it succeeded or not.
    m_copy.Remove();
}

void TZskUebertragung::WMLMSResponse(const QByteArray &record)
{
    // A response counts only for its own stage. A file record outside the file stage is dropped,
    // and so is an update record outside the update stage or with another tag.
    const quint16 code = Wire::Record::U16(record, Wire::Record::kCode);
    if (code == Wire::Record::kCodeFile && m_stage == Stage::File) {
        FileDone = true;
        // FileResult is the 32-bit value at offset 6 of the record.
        FileResult = qint32(Wire::Record::U32(record, 6));
        FileStatus = Wire::Record::U16(record, Wire::Record::kStatus);
        FileError = Wire::Record::Text(record);
        fileStageEnded();
    } else if (code == Wire::Record::kCodeUpdate && m_stage == Stage::Update
               && Wire::Record::U16(record, Wire::Record::kTag) == Wire::Record::kUpdateTag) {
        UpdateDone = true;
        // The byte at offset 8, or 0 when the record is too short to hold it.
        UpdateResult = record.size() > 8 ? quint8(record.at(8)) : 0;
        UpdateStatus = Wire::Record::U16(record, Wire::Record::kStatus);
        UpdateError = Wire::Record::Text(record);
        updateStageEnded();
    }
}

void TZskUebertragung::WMLMSFileProgress(quintptr wParam, qintptr lParam)
{
    // Only events with lParam 1 are handled here; any other value is ignored.
    if (lParam != 1)
        return;
    if (m_stage == Stage::File)
        TimeoutTimer->start(); // counted from the last progress
    // wParam is shown only when it is above ElapsedSeconds and at most 100. During the file stage
    // ElapsedSeconds is 0, so 0 is dropped and 57 shows as "57 %".
    if (wParam <= quintptr(std::max(ElapsedSeconds, 0)) || wParam > 100)
        return;
    setRow(0, 1, QString::number(wParam) + u" %"_s);
}

void TZskUebertragung::Timer1Timer()
{
    // Example: with EndTick 125000 and the tick at 35000, r is 90 seconds. With EstimateSeconds
    // 120, the elapsed time becomes 30, progress shows 25 % and info shows " noch 1 Minuten, 30
    // Sekunden". Once the tick passes EndTick, the unsigned difference wraps to a huge r.
    const quint32 r = (EndTick - TickCount()) / 1000u;
    if (qint64(EstimateSeconds) < qint64(r))
        return; // past the estimate: the count wrapped, the display stays
    ElapsedSeconds = EstimateSeconds - qint32(r);
    // With an estimate of 0 the percentage is skipped, avoiding a division by zero; the remaining
    // time is still shown.
    if (EstimateSeconds > 0)
        setRow(1, 1, QString::number(qint64(std::nearbyint(double(ElapsedSeconds) * 100.0 / EstimateSeconds)))
                         + u" %"_s);
    setRow(1, 2, u" noch "_s + QString::number(r / 60) + u" Minuten, "_s + QString::number(r % 60)
                     + u" Sekunden"_s);
    VT->viewport()->update();
}

void TZskUebertragung::TimeoutTimerTimer()
{
    // Set before the stage handler runs, so the handler picks the timeout as the reason. In Idle
    // only the flag is set.
    TimedOut = true;
    if (m_stage == Stage::File)
        fileStageEnded();
    else if (m_stage == Stage::Update)
        updateStageEnded();
}

void TZskUebertragung::btnCancelClick()
{
    // During a transfer the button only asks. Abandoning ends the attempt but keeps the window
    // open.
    if (m_stage != Stage::Idle) {
        askAbandon(); // the window stays, ready for another attempt
        return;
    }
    startAnimation(false);
    // When Idle, the result flags are cleared and the dialog closes as Rejected.
    FileDone = false;
    FileResult = 0;
    UpdateDone = false;
    UpdateResult = 0;
    done(QDialog::Rejected);
}

bool TZskUebertragung::event(QEvent *e)
{
    // The library's events arrive as custom event types. Each one is consumed here and never
    // reaches QDialog.
    if (e->type() == KnlMessage::Response) {
        const auto *m = static_cast<KnlMessage *>(e);
        WMLMSResponse(m->Record);
        return true;
    }
    if (e->type() == KnlMessage::FileProgress) {
        const auto *m = static_cast<KnlMessage *>(e);
        WMLMSFileProgress(m->WParam, m->LParam);
        return true;
    }
    return QDialog::event(e);
}

void TZskUebertragung::closeEvent(QCloseEvent *e)
{
    if (m_stage == Stage::Idle) {
        QDialog::closeEvent(e);
        return;
    }
    // Answering No ignores the event, and the window stays open with the transfer running.
    if (!askAbandon()) {
        e->ignore();
        return;
    }
    e->accept();
    // Closes as Rejected after the abandon; its outcome message has already been shown by then.
    QDialog::done(QDialog::Rejected);
}

bool TZskUebertragung::askAbandon()
{
    // Also false when ConfirmAbandon is unset, so a running transfer then cannot be abandoned from
    // the window.
    if (m_stage == Stage::Idle || !ConfirmAbandon)
        return false;
    const bool yes = ConfirmAbandon();
    // The transfer may have ended while the question was open: its outcome stands.
    if (!yes || m_stage == Stage::Idle)
        return false;
    abandon();
    return true;
}

void TZskUebertragung::abandon()
{
    // The library stops the job, the stage reports its failure.
    m_abandoned = true;
    // The library is closed before the stage handler reports the failure; the handler's
    // finishAttempt then does the usual clean-up.
    Kernel.CloseKernel();
    // Any stage other than File here is Update, because askAbandon returns before calling abandon
    // when Idle.
    if (m_stage == Stage::File)
        fileStageEnded();
    else
        updateStageEnded();
}

void TZskUebertragung::reject()
{
    // Escape and other rejects during a transfer go through close(), so closeEvent asks first
    // instead of just dismissing the dialog.
    if (m_stage != Stage::Idle) {
        close(); // asks, as closing the window does
        return;
    }
    QDialog::reject();
}
