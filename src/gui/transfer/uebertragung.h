// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/appcontext.h"
#include "lfs/transfercopy.h"

#include <QByteArray>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>

#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

/// The transfer library's calls as the window uses them; the editor binds them to
/// libkerneldll, tests to a fake.
struct KernelCalls
{
    std::function<void(const QString &device, int baud)> SetPort;
    std::function<intptr_t(QObject *receiver, int comPort)> OpenKernel;
    std::function<QString()> LastError;
    std::function<void(const QString &folder)> SetTmpFilePath;
    std::function<void(const QString &file)> SetTransferFile;
    std::function<QString()> GetKernelVersion;
    std::function<void(int zsk, int job, const QByteArray &data)> StartLMSJob;
    std::function<void()> CloseKernel;

    static KernelCalls Library();
};

/// The transfer window: sends a flash file to the chosen controller (stage
/// "LFS-Dateiübertragung"), then has the controller load it into the display
/// (stage "ZSK->ORV Update"), following both in the progress list `VT`. The stages
/// run on the library's thread; this window only receives its events, so it stays
/// responsive and can be closed (which abandons the transfer) at any time.
class TZskUebertragung : public QDialog
{
    Q_OBJECT
public:
    explicit TZskUebertragung(const AppContext &context, QWidget *parent = nullptr);
    ~TZskUebertragung() override;

    // Controls.
    QLabel *lbFilename = nullptr;
    QComboBox *cbZsk = nullptr;
    /// The serial device (not a control of the original window): the ports the
    /// system lists plus the configured one, or a network line typed as
    /// tcp://HOST:PORT or rfc2217://HOST:PORT; a choice is stored as "PORTNAME".
    QComboBox *cbPort = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QTreeWidget *VT = nullptr;
    QLabel *Animate = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *TimeoutTimer = nullptr;

    // Window state.
    qint32 TransferSize = 0;
    bool FileDone = false;
    qint32 FileResult = 0;
    bool UpdateDone = false;
    qint32 UpdateResult = 0;
    bool TimedOut = false;
    quint32 EndTick = 0;
    qint32 EstimateSeconds = 0;
    qint32 ElapsedSeconds = 0;
    /// The status and error text of the last response of each stage (0 = success).
    int FileStatus = -1;
    int UpdateStatus = -1;
    QString FileError;
    QString UpdateError;

    enum class Stage { Idle, File, Update };
    Stage CurrentStage() const { return m_stage; }

    // Replaceable for tests.
    KernelCalls Kernel;
    /// Milliseconds, wrapping at 2^32 like the system's tick count.
    std::function<quint32()> TickCount;
    /// A message box: text, detail (may be empty), icon, caption (empty: the window's).
    std::function<void(const QString &text, const QString &detail, QMessageBox::Icon icon, const QString &caption)>
        ShowMessage;
    /// Asked when the window is closed or "Abbruch" is pressed during a transfer;
    /// true abandons it. A question still open when the transfer ends by itself is
    /// closed (CloseQuestion) and counts as no.
    std::function<bool()> ConfirmAbandon;
    /// Asked before a file built from stand-in templates (their names) is sent; a
    /// display cannot run it, the simulator can. True sends it anyway.
    std::function<bool(const QStringList &standIns)> ConfirmStandIn;
    std::function<void()> CloseQuestion;

    /// Shows the window modally for \a file, as the main window's action and the
    /// generator window's button do.
    int RunFor(const QString &file);

    void FormActivate();
    void btnOKClick();
    void btnCancelClick();
    void Timer1Timer();
    void TimeoutTimerTimer();
    void WMLMSFileProgress(quintptr wParam, qintptr lParam);
    /// \a record: the response record (Wire::Record::kSize bytes).
    void WMLMSResponse(const QByteArray &record);

    /// The text of list row \a row (0, 1) in column \a column (0 Stage, 1 Progress, 2 Info).
    QString RowText(int row, int column) const;
    int SelectedRow() const;
    /// The device the next transfer uses.
    QString Device() const;

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void setRow(int row, int column, const QString &text);
    void selectRow(int row);
    void startAnimation(bool on);
    void fillPorts();
    void storePort();
    void fileStageEnded();
    void updateStageEnded();
    void finishAttempt();
    /// Asks whether to abandon the running transfer; true when it was abandoned.
    bool askAbandon();
    void abandon();
    void message(const QString &text, const QString &detail, QMessageBox::Icon icon,
                 const QString &caption = QString());

    AppContext m_context;
    Stage m_stage = Stage::Idle;
    bool m_abandoned = false;
    int m_zsk = 0;
    int m_frame = 0;
    QTimer *m_animationTimer = nullptr;
    /// The working copy of the file for the running attempt.
    TransferCopy m_copy;
    QPointer<QMessageBox> m_question;
};
