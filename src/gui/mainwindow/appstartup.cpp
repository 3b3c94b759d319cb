// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/appstartup.h"

#include "mainwindow/mainfrm.h"
#include "mainwindow/splashform.h"
#include "app/startup.h"
#include "project/projectfile.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

AppStartup::AppStartup(const AppContext &context, const QStringList &parameters)
    : m_context(context), m_commandLine(CommandLine::Parse(parameters))
{
}

AppStartup::~AppStartup()
{
    if (m_languageLibrary.IsLoaded())
        QCoreApplication::removeTranslator(m_languageLibrary.Translator());
    if (m_qtTexts.IsLoaded())
        QCoreApplication::removeTranslator(m_qtTexts.Translator());
}

bool AppStartup::Start()
{
    ProjectFile::SetFontBlockCacheFolder(m_context.CacheFolder());
    // The language is fixed before any window exists.
    Startup startup(m_context);
    m_language = startup.Run(Startup::UserIsGerman(), m_languageLibrary);
    m_settingsError = startup.WriteError();
    if (m_languageLibrary.IsLoaded())
        QCoreApplication::installTranslator(m_languageLibrary.Translator());
    // Qt's own dialogs and buttons speak the program's language: German unless the
    // English library is in use. A desktop's native dialogs would follow the
    // desktop's language instead, so the program always uses Qt's own.
    if (m_qtTexts.Load(!m_languageLibrary.IsLoaded()) && m_qtTexts.IsLoaded())
        QCoreApplication::installTranslator(m_qtTexts.Translator());
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);

    if (!m_commandLine.NoSplash) {
        m_splash = std::make_unique<TSplashForm>(m_context.SplashPicturePath());
        m_splash->show();
        m_splash->repaint();
        QCoreApplication::processEvents();
        m_splashShown.start();
    }

    // Every window fits its screen; the main windows open where the user left them.
    m_placer = std::make_unique<WindowPlacement::Placer>(m_context.SettingsPath());
    qApp->installEventFilter(m_placer.get());

    m_mainForm = std::make_unique<TMainForm>(m_context);
    QString error;
    if (!m_mainForm->Create(&error)) {
        m_splash.reset();
        QMessageBox::critical(nullptr, m_mainForm->windowTitle(), error);
        m_mainForm.reset();
        return false;
    }
    m_mainForm->CommandLineProject = m_commandLine.ProjectFile;
    m_mainForm->CommandLineMissing = m_commandLine.Missing;

    // The splash stays its two seconds while the event loop already runs.
    const int remaining = m_splash ? int(qMax<qint64>(0, kSplashMs - m_splashShown.elapsed())) : 0;
    QTimer::singleShot(remaining, this, &AppStartup::finishStart);
    return true;
}

void AppStartup::finishStart()
{
    m_splash.reset();
    m_mainForm->show();
    m_mainForm->CheckScreenResolution();
    // Once per start: the settings the program wrote at start could not be stored.
    if (!m_settingsError.isEmpty()) {
        auto *box = new QMessageBox(QMessageBox::Warning, m_mainForm->windowTitle(),
                                    tr("Die Einstellungen können nicht gespeichert werden: %1").arg(m_settingsError),
                                    QMessageBox::Ok, m_mainForm.get());
        box->setObjectName(QStringLiteral("SettingsWriteError"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    m_mainForm->OpenCommandLineProject();
    Q_EMIT started();
}

int AppStartup::Run()
{
    if (!Start())
        return 1;
    return QApplication::exec();
}
