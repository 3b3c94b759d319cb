// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/appcontext.h"
#include "flashtransfer/transfersession.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

/// The transfer window: shows a `TransferSession` that sends a flash file to the
/// chosen controller (stage "LFS-Dateiübertragung") and has the controller load it
/// into the display (stage "ZSK->ORV Update"), following both in the progress list
/// `VT`. The stages run on the library's thread; the window stays responsive and can
/// be closed (which abandons the transfer) at any time.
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

    /// The transfer the window shows (its library calls, clock and state).
    TransferSession *Session = nullptr;

    // Replaceable for tests.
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

    /// The text of list row \a row (0, 1) in column \a column (0 Stage, 1 Progress, 2 Info).
    QString RowText(int row, int column) const;
    int SelectedRow() const;
    /// The device the next transfer uses.
    QString Device() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void setRow(int row, int column, const QString &text);
    void selectRow(int row);
    void startAnimation(bool on);
    void fillPorts();
    void storePort();
    void attemptStarted();
    void attemptFinished(TransferSession::Outcome outcome);
    /// Asks whether to abandon the running transfer; true when it was abandoned.
    bool askAbandon();
    void message(const QString &text, const QString &detail, QMessageBox::Icon icon,
                 const QString &caption = QString());

    AppContext m_context;
    int m_frame = 0;
    QTimer *m_animationTimer = nullptr;
    QPointer<QMessageBox> m_question;
};
