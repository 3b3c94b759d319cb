// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The transfer library bound to the KernelCalls table of a transfer; for the
// programs that link the library (the editor and orvedit-cli).

#include "flashtransfer/kernelcalls.h"
#include "kerneldll.h"

#include <QFile>

#include <algorithm>
#include <iterator>

inline KernelCalls LibraryKernelCalls()
{
    KernelCalls k;
    k.SetPort = [](const QString &device, int baud) {
        knl_SetPortName(QFile::encodeName(device).constData());
        knl_SetBaudRate(baud);
    };
    k.OpenKernel = [](QObject *receiver, int comPort) { return knl_OpenKernel(0, receiver, comPort); };
    k.LastError = [] {
        char buffer[512];
        knl_GetLastError(buffer, sizeof buffer);
        return QString::fromUtf8(buffer);
    };
    k.SetTmpFilePath = [](const QString &folder) { knl_SetTmpFilePath(folder.toUtf8().constData()); };
    k.SetTransferFile = [](const QString &file) { knl_SetTransferFile(file.toUtf8().constData()); };
    k.GetKernelVersion = [] {
        // The buffer preset with 12 spaces, as the library's first users did.
        char buffer[256];
        std::fill(std::begin(buffer), std::end(buffer), ' ');
        buffer[12] = '\0';
        knl_GetKernelVersion(buffer, 255);
        buffer[255] = '\0';
        return QString::fromUtf8(buffer);
    };
    k.StartLMSJob = [](int zsk, int job, const QByteArray &data) {
        knl_StartLMSJob(0, zsk, job, 0, data.isEmpty() ? nullptr : data.constData(), int32_t(data.size()));
    };
    k.CloseKernel = [] { knl_CloseKernel(); };
    return k;
}
