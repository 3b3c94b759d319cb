// SPDX-License-Identifier: GPL-3.0-or-later
#include "transferwindow/zskuebertragung.h"

#include "kernellibrary.h"
#include "settings/inifile.h"
#include "settings/programsettings.h"
#include "transferplan.h"
#include "widgets/keyboardaccess.h"

#include <QCloseEvent>
#include <QComboBox>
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

// Height in pixels of each progress row; the list's fixed height is computed from it.
constexpr int kRowHeight = 25;

/// Widens a message box's texts to their longest line (up to 600 pixels), so that
/// the box does not break a short message in the middle of a word.
void GiveTextRoom(QMessageBox *box)
{
    // Each label is found by its object name; a name with no matching label is skipped.
    for (const char *name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        auto *label = box->findChild<QLabel *>(QLatin1StringView(name));
        if (!label)
            continue;
        int widest = 0;
        for (const QString &line : label->text().split(u'\n'))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        // Example: lines of at most 300 pixels give a minimum width of 308; a 700-pixel line is
        // capped at 600 and wraps.
        label->setMinimumWidth(std::min(widest + 8, 600));
    }
}

constexpr QSize kAnimationSize(120, 36);

/// One picture of the running-copy animation: a sheet on its way from one folder to
/// the other, drawn at the screen's device pixels (`dpr` of the widget showing it).
QPixmap animationFrame(int frame, int frames, qreal dpr)
{
    // The pixmap has kAnimationSize times dpr in device pixels, but the drawing below uses logical
    // coordinates because the ratio is set.
    QPixmap pm(kAnimationSize * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const auto folder = [&](int x) {
        p.setPen(QColor(0x80, 0x60, 0x00));
        p.setBrush(QColor(0xF0, 0xC8, 0x40));
        p.drawRect(x, 12, 28, 20);
        p.drawRect(x, 8, 12, 4);
    };
    folder(2);
    folder(90);
    // Example, frame 12 of 16: t is 0.75, x = 14 + int(58.5) = 72, and the arc gives y = 10 -
    // int(5.66) = 5. The sheet is highest halfway across.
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
        // The crop covers the left folder of frame 0 at each scale. Its ratio is set so the icon
        // uses it as the picture for that scale.
        QPixmap folder = animationFrame(0, 16, dpr).copy(QRect(QPoint(0, 6) * dpr, QSize(32, 28) * dpr));
        folder.setDevicePixelRatio(dpr);
        icon.addPixmap(folder);
    }
    return icon;
}

} // namespace

// The window only displays what its TransferSession reports. The session runs the attempt, and its
// signals update the list, the title and the buttons.
TZskUebertragung::TZskUebertragung(const AppContext &context, QWidget *parent)
    : QDialog(parent), Session(new TransferSession(this)), m_context(context)
{
    // The library's calls are bound here; Session->Kernel can be replaced afterwards.
    Session->Kernel = LibraryKernelCalls();
    // The lambda reads the window's ConfirmStandIn when it is called, so a callback replaced later
    // takes effect. With none set, the answer is false.
    Session->ConfirmStandIn = [this](const QStringList &standIns) {
        return ConfirmStandIn && ConfirmStandIn(standIns);
    };
    // started and finished bracket each attempt and drive attemptStarted and attemptFinished.
    connect(Session, &TransferSession::started, this, &TZskUebertragung::attemptStarted);
    connect(Session, &TransferSession::finished, this, &TZskUebertragung::attemptFinished);
    connect(Session, &TransferSession::kernelOpened, this, [this](const QString &version) {
        setWindowTitle(tr("LFS-Datei Übertragung zur ZSK (") + version + u")"_s);
    });
    // The reported percent is shown without any further check here.
    connect(Session, &TransferSession::fileProgress, this,
            [this](int percent) { setRow(0, 1, QString::number(percent) + u" %"_s); });
    connect(Session, &TransferSession::updateStarted, this, [this] {
        setRow(0, 2, tr("Fertig"));
        selectRow(1);
    });
    // A negative percent leaves the progress column as it was, while the remaining time is always
    // updated. For example, left = 90 reads " noch 1 Minuten, 30 Sekunden".
    connect(Session, &TransferSession::updateProgress, this, [this](int percent, quint32 left) {
        if (percent >= 0)
            setRow(1, 1, QString::number(percent) + u" %"_s);
        setRow(1, 2, u" noch "_s + QString::number(left / 60) + u" Minuten, "_s + QString::number(left % 60)
                         + u" Sekunden"_s);
        VT->viewport()->update();
    });

    KeyboardAccess::Watch(this);
    setObjectName(u"ZskUebertragung"_s);
    setWindowTitle(tr("LFS-Datei Übertragung zur ZSK..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    // An empty caption falls back to the current window title, which shows the library version
    // once the kernel is open.
    ShowMessage = [this](const QString &text, const QString &detail, QMessageBox::Icon icon, const QString &caption) {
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
        // Published so that CloseQuestion can answer the box No when the attempt ends by itself;
        // the QPointer clears if the box goes away.
        m_question = &box;
        const int answer = box.exec();
        m_question = nullptr;
        return answer == QMessageBox::Yes;
    };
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
    // Eight entries, "ZSK A" to "ZSK H"; btnOKClick passes the index, 0 to 7, to the session.
    for (QChar c = u'A'; c <= u'H'; c = QChar(c.unicode() + 1))
        cbZsk->addItem(u"ZSK "_s + c);
    cbPort = new QComboBox(this);
    cbPort->setObjectName(u"cbPort"_s);
    cbPort->setEditable(true);
    cbPort->setMinimumWidth(160);
    // Besides the local devices, a line behind a device server, typed as a URL.
    cbPort->setToolTip(tr("Serielle Schnittstelle, oder die Leitung eines Geräteservers im Netz: "
                          "tcp://RECHNER:PORT (roh) oder rfc2217://RECHNER:PORT (Telnet, RFC 2217)"));
    // A choice from the list and a finished edit both store the device; storePort skips a value
    // that is already stored.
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
    // Example: a bold stage title of 150 pixels gives max(160, 190) = 190 pixels.
    VT->setColumnWidth(0, std::max(160, QFontMetrics(bold).horizontalAdvance(tr("LFS-Dateiübertragung")) + 40));
    // "Info" takes the rest of the window's width; a text still cut shows whole as tooltip.
    VT->setColumnWidth(1, std::max(90, VT->fontMetrics().horizontalAdvance(tr("Fortschritt")) + 24));
    VT->header()->setStretchLastSection(true);
    // Horizontal grid lines; the selected row blended light yellow (0xFFFFB3), black text.
    VT->setStyleSheet(u"QTreeWidget::item { border-bottom: 1px solid #d0d0d0; color: black; }"
                      "QTreeWidget::item:selected { background: rgba(255, 255, 179, 200); color: black; }"_s);
    // Two fixed rows: 0 for the file stage and 1 for the update stage.
    for (int row = 0; row < 2; ++row) {
        auto *item = new QTreeWidgetItem(VT);
        item->setTextAlignment(2, Qt::AlignCenter);
        item->setSizeHint(0, QSize(160, kRowHeight));
    }
    // Header plus two 25-pixel rows plus 6 pixels, so both rows fit without scrolling.
    VT->setFixedHeight(VT->header()->sizeHint().height() + 2 * kRowHeight + 6);
    VT->hide();

    Animate = new QLabel(this);
    Animate->setObjectName(u"Animate"_s);
    Animate->setFixedSize(kAnimationSize);
    Animate->hide();
    m_animationTimer = new QTimer(this);
    // 80 ms per frame over 16 frames: one crossing takes 1.28 seconds.
    m_animationTimer->setInterval(80);
    connect(m_animationTimer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % 16;
        Animate->setPixmap(animationFrame(m_frame, 16, Animate->devicePixelRatioF()));
    });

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

// Session was created with this window as its QObject parent, so Qt deletes it together with the
// window.
TZskUebertragung::~TZskUebertragung() = default;

int TZskUebertragung::RunFor(const QString &file)
{
    // The label holds the file name that btnOKClick passes to the session. exec returns Accepted
    // only after the Done outcome.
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
    // -1 when no row is current.
    return VT->indexOfTopLevelItem(VT->currentItem());
}

QString TZskUebertragung::Device() const
{
    // The settings are read afresh on each call and turned into a TransferLine; only its device is
    // returned.
    return TransferLine::FromSettings(ProgramSettings::Read(IniFile(m_context.SettingsPath()))).Device;
}

void TZskUebertragung::setRow(int row, int column, const QString &text)
{
    if (QTreeWidgetItem *item = VT->topLevelItem(row)) {
        item->setText(column, text);
        // The tooltip shows the whole text when the Info column cuts it off; trimming drops the
        // countdown's leading space.
        item->setToolTip(column, text.trimmed());
    }
}

void TZskUebertragung::selectRow(int row)
{
    // Only the given row is bold and carries the folder icon; an index outside the list leaves no
    // current item.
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
    const QString configured = Device();
    QStringList ports;
    // A configured device the system does not list is placed first, so the combo box always offers
    // it and selects it.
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
    // Neither empty text nor the device already stored is written.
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
    if (ShowMessage)
        ShowMessage(text, detail, icon, caption);
}

void TZskUebertragung::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous show events, such as restoring a minimised window, do not reset the window; only
    // its own show does.
    if (!e->spontaneous())
        FormActivate();
}

void TZskUebertragung::FormActivate()
{
    // A show during a transfer leaves its progress untouched.
    if (Session->CurrentStage() != TransferSession::Stage::Idle)
        return;
    // The main window takes this window's state (normal): a minimised editor comes back
    // with it, so the transfer's messages are not left behind an icon.
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr)
        owner->setWindowState(owner->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized
                                                       | Qt::WindowFullScreen));
    setWindowTitle(tr("LFS-Datei Übertragung zur ZSK..."));
    cbZsk->setCurrentIndex(0);
    fillPorts();
    startAnimation(false);
    // The session's result flags are cleared along with the display.
    Session->FileDone = false;
    Session->FileResult = 0;
    Session->UpdateDone = false;
    Session->UpdateResult = 0;
    Session->ElapsedSeconds = 0;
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
    // The device chosen in the window (stored as "PORTNAME" once the attempt starts).
    const TransferLine line = TransferLine::FromSettings(ProgramSettings::Read(IniFile(m_context.SettingsPath())),
                                                         cbPort->currentText().trimmed());
    // Only starts the session. The window reacts through attemptStarted or attemptFinished,
    // depending on what the session reports.
    Session->Start(lbFilename->text(), m_context.TransferFolder(), cbZsk->currentIndex(), line);
}

void TZskUebertragung::attemptStarted()
{
    // The device is stored only when the session reports a start, not at the click itself.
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
}

void TZskUebertragung::attemptFinished(TransferSession::Outcome outcome)
{
    // The transfer ended by itself while the user was asked whether to abandon it:
    // the question is answered, and only the outcome is shown.
    if (CloseQuestion)
        CloseQuestion();
    btnOK->setEnabled(true);
    btnCancel->setEnabled(true);
    cbPort->setEnabled(true);
    startAnimation(false);

    // The session still holds the details of the attempt that just ended, and they are read here
    // by reference.
    const TransferSession &s = *Session;
    using Outcome = TransferSession::Outcome;
    switch (outcome) {
    case Outcome::Damaged:
        // The row shows the details joined with "; ", or the problem text when there are none; the
        // message box lists the details one per line.
        setRow(0, 2, s.Details.isEmpty() ? s.Problem : s.Details.join(u"; "_s));
        message(s.Problem, s.Details.join(u'\n'), QMessageBox::Critical);
        return;
    // NoFolder and CopyFailed set no row text; only a message is shown.
    case Outcome::NoFolder:
        message(tr("Der Ordner %1 kann nicht angelegt werden.").arg(s.Folder()), AppContext::WhyNoFolder(s.Folder()),
                QMessageBox::Critical);
        return;
    case Outcome::CopyFailed:
        message(s.Problem, QString(), QMessageBox::Critical);
        return;
    case Outcome::NoPort:
        setRow(0, 2, tr("Kein Com-Port"));
        message(tr("Kein Zugriff auf Com-Port möglich"), s.Problem.isEmpty() ? s.Device() : s.Problem,
                QMessageBox::Warning);
        return;
    case Outcome::FileFailed: {
        // The reason is chosen in this order: abandoned, timed out, the error text, then the
        // status number. For example, status 3 with no text reads "Fehler 3".
        const QString why = s.Abandoned() ? tr("Abgebrochen")
            : s.TimedOut ? tr("Keine Rückmeldung seit %1 s").arg(TransferPlan::FileStageTimeoutSeconds(s.TransferSize))
            : s.FileError.isEmpty() ? tr("Fehler %1").arg(s.FileStatus)
                                    : s.FileError;
        setRow(0, 2, why);
        message(tr("Filetransfer-Fehler!"), why, QMessageBox::Warning, tr("Warnung"));
        return;
    }
    case Outcome::UpdateTimedOut:
        // A silent controller gets its own message and not a status number.
        setRow(1, 2, tr("Keine Rückmeldung"));
        message(tr("Timeout, Keine Rückmeldung der ZSK !"), QString(), QMessageBox::Warning, tr("Warnung"));
        return;
    case Outcome::UpdateFailed: {
        const QString why = s.Abandoned()        ? tr("Abgebrochen")
            : s.UpdateError.isEmpty() ? tr("Fehler %1").arg(s.UpdateStatus)
                                      : s.UpdateError;
        setRow(1, 2, why);
        message(tr("ORV-Download fehlerhaft oder noch nicht abgeschlossen!"), why, QMessageBox::Warning);
        return;
    }
    case Outcome::Done:
        // 100 % is set here, because the estimated percentage may stop short of it.
        setRow(1, 1, u"100 %"_s);
        setRow(1, 2, tr("Fertig"));
        message(tr("Die Etagenanzeige ist jetzt aktualisiert."), QString(), QMessageBox::Information);
        // The dialog closes as Accepted unless the attempt was abandoned.
        if (!s.Abandoned())
            done(QDialog::Accepted);
        return;
    }
}

void TZskUebertragung::btnCancelClick()
{
    if (Session->CurrentStage() != TransferSession::Stage::Idle) {
        askAbandon(); // the window stays, ready for another attempt
        return;
    }
    startAnimation(false);
    // When Idle, the session's result flags are cleared and the dialog closes as Rejected.
    Session->FileDone = false;
    Session->FileResult = 0;
    Session->UpdateDone = false;
    Session->UpdateResult = 0;
    done(QDialog::Rejected);
}

void TZskUebertragung::closeEvent(QCloseEvent *e)
{
    if (Session->CurrentStage() == TransferSession::Stage::Idle) {
        QDialog::closeEvent(e);
        return;
    }
    // Answering No ignores the event, and the transfer keeps running.
    if (!askAbandon()) {
        e->ignore();
        return;
    }
    e->accept();
    QDialog::done(QDialog::Rejected);
}

bool TZskUebertragung::askAbandon()
{
    // Also false when ConfirmAbandon is unset, so a running transfer then cannot be abandoned from
    // the window.
    if (Session->CurrentStage() == TransferSession::Stage::Idle || !ConfirmAbandon)
        return false;
    const bool yes = ConfirmAbandon();
    // The transfer may have ended while the question was open: its outcome stands.
    if (!yes || Session->CurrentStage() == TransferSession::Stage::Idle)
        return false;
    // The session carries out the abandon; true tells closeEvent to close the window.
    Session->Abandon();
    return true;
}

void TZskUebertragung::reject()
{
    // Escape during a transfer goes through close(), so closeEvent asks before the dialog is
    // dismissed.
    if (Session->CurrentStage() != TransferSession::Stage::Idle) {
        close(); // asks, as closing the window does
        return;
    }
    QDialog::reject();
}
