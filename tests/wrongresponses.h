// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Responses of the transfer library that belong to no running stage: another
// stage's code, an unknown code, an update response without the request's tag.
// The transfer window and "orvedit-cli send" both ignore them. Each carries a
// failure ("falsch"), so that one taken for the stage's own would fail it.

#include "wireprotocol.h"

#include <QTest>

/// Columns "inUpdate" (the stage that receives it) and "response".
inline void WrongResponseRows()
{
    QTest::addColumn<bool>("inUpdate");
    QTest::addColumn<QByteArray>("response");
    const auto record = [](int job, quint16 code, quint16 tag) {
        return Wire::Record::Make(0, job, code, 0, tag, Wire::StatusRefused, QStringLiteral("falsch"));
    };
    QTest::newRow("file stage, update's code 360") << false << record(54, 360, 120);
    QTest::newRow("file stage, code 0") << false << record(17, 0, 0);
    QTest::newRow("file stage, code 99") << false << record(17, 99, 0);
    QTest::newRow("file stage, code 8") << false << record(17, 8, 0);
    QTest::newRow("update stage, file's code 7") << true << record(17, 7, 0);
    QTest::newRow("update stage, code 360 tag 119") << true << record(54, 360, 119);
    QTest::newRow("update stage, code 360 tag 0") << true << record(54, 360, 0);
    QTest::newRow("update stage, code 361") << true << record(54, 361, 120);
    QTest::newRow("update stage, code 99") << true << record(54, 99, 120);
}
