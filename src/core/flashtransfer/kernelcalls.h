// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class QObject;

/// The transfer library's calls as a transfer uses them. The programs bind them to
/// libkerneldll (kernellibrary.h beside the library), tests to a fake. The library
/// posts its progress and responses to the receiver given to OpenKernel.
struct KernelCalls
{
    std::function<void(const QString &device, int baud)> SetPort;
    std::function<intptr_t(QObject *receiver, int comPort)> OpenKernel;
    /// Why the last OpenKernel failed.
    std::function<QString()> LastError;
    std::function<void(const QString &folder)> SetTmpFilePath;
    std::function<void(const QString &file)> SetTransferFile;
    std::function<QString()> GetKernelVersion;
    std::function<void(int zsk, int job, const QByteArray &data)> StartLMSJob;
    std::function<void()> CloseKernel;
};
