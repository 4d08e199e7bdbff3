// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <optional>

#include "BoxText.h"

Q_DECLARE_METATYPE(std::optional<int>)

// The numbers the boxes take: ASCII digits with an optional sign and blanks or tabs around them,
// as the framework reads them (no full-width digits or spaces, no line breaks); a byte box takes
// what an integer box takes, from 0 to 255 ("-0" included, which an unsigned reading refused).
class BoxTextTest : public QObject {
    Q_OBJECT
private slots:
    void IntegerAndByteBoxes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<int>>("integer");
        QTest::addColumn<std::optional<int>>("byte");
        const std::optional<int> none;
        QTest::newRow("digits") << "12" << std::optional(12) << std::optional(12);
        QTest::newRow("spaces around") << " \t7 " << std::optional(7) << std::optional(7);
        QTest::newRow("plus sign") << "+7" << std::optional(7) << std::optional(7);
        QTest::newRow("minus zero") << "-0" << std::optional(0) << std::optional(0);
        QTest::newRow("largest byte") << "255" << std::optional(255) << std::optional(255);
        QTest::newRow("past a byte") << "256" << std::optional(256) << none;
        QTest::newRow("negative") << "-1" << std::optional(-1) << none;
        QTest::newRow("smallest int") << "-2147483648" << std::optional(-2147483647 - 1) << none;
        QTest::newRow("past int") << "2147483648" << none << none;
        QTest::newRow("past unsigned") << "4294967296" << none << none;
        QTest::newRow("empty") << "" << none << none;
        QTest::newRow("spaces only") << "   " << none << none;
        QTest::newRow("letters") << "abc" << none << none;
        QTest::newRow("hexadecimal") << "0x10" << none << none;
        QTest::newRow("space inside") << "1 2" << none << none;
        QTest::newRow("full-width digits") << QStringLiteral("１２") << none << none;
        QTest::newRow("full-width spaces around") << QStringLiteral("\u300012\u3000") << none << none;
        QTest::newRow("no-break space after") << QStringLiteral("12\u00a0") << none << none;
        QTest::newRow("line break after") << "12\n" << none << none;
        QTest::newRow("sign alone") << "-" << none << none;
        QTest::newRow("sign apart") << "- 1" << none << none;
    }
    void IntegerAndByteBoxes() {
        QFETCH(QString, text);
        QFETCH(std::optional<int>, integer);
        QFETCH(std::optional<int>, byte);
        QCOMPARE(BoxText::Int(text), integer);
        const auto taken = BoxText::Byte(text);
        QCOMPARE(taken ? std::optional<int>(*taken) : std::nullopt, byte);
    }
};

QTEST_GUILESS_MAIN(BoxTextTest)
#include "BoxTextTest.moc"
