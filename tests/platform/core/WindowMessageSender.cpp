// A second process for the window-message tests: sends one message to a
// window handle and prints the answer.
//   WindowMessageSender <handle> <msg> <wparam> [<lparam>]
//   WindowMessageSender <handle> <msg> <wparam> <copy kind> <copy bytes>
// With a copy kind the message is WM_COPYDATA whose payload is the UTF-16
// text "0123456789…" cut to the given number of bytes. An lparam goes as the
// bare number, as a hostile sender would send one.
#include "WindowMessages.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) return 2;
    const HWND handle = QByteArray(argv[1]).toLongLong();
    const quint32 msg = QByteArray(argv[2]).toUInt();
    const qint64 wParam = QByteArray(argv[3]).toLongLong();
    qint64 answer = 0;
    if (argc >= 6) {
        const int bytes = QByteArray(argv[5]).toInt();
        QString text;
        while (text.size() * 2 < bytes)
            text += QChar(char16_t(u'0' + text.size() % 10));
        TCopyDataStruct copyData;
        copyData.dwData = QByteArray(argv[4]).toLongLong();
        copyData.cbData = quint32(bytes);
        copyData.lpData = text.utf16();
        answer = SendMessage(handle, WM_COPYDATA, wParam, reinterpret_cast<qint64>(&copyData));
    } else {
        answer = SendMessage(handle, msg, wParam, argc == 5 ? QByteArray(argv[4]).toLongLong() : 0);
    }
    std::printf("%lld\n", static_cast<long long>(answer));
    return 0;
}
