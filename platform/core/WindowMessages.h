#pragma once
// Window messages between the windows of this program and of its companion
// programs (the host program, the converter, a second transition editor).
//
// A window handle is an integer above 32 made of the process id and a
// counter, so handles of different processes never collide and the process
// that owns a handle is known from the handle itself. SendMessage and
// PostMessage call the window's procedure directly in its own process; a
// handle of another process is reached through a local socket named by the
// handle in a private per-user runtime folder. A peer of another user is
// refused; a send to another process waits a bounded time and answers 0 when
// no answer came. A number from another process is only ever a number: a
// window takes from other processes only the messages it names, each of which
// carries values (and WM_COPYDATA, whose bytes come copied); anything else a
// peer sends is logged and answered 0 without reaching the window.
// User-interface thread only.

#include <QtGlobal>

#include <functional>
#include <vector>

using HWND = qint64;

constexpr quint32 WM_USER = 0x400;
constexpr quint32 WM_COPYDATA = 0x4A;
// The most bytes a WM_COPYDATA payload may carry between processes; a larger
// one is refused as a whole.
constexpr quint32 kMaxCopyDataBytes = 64 * 1024;

struct TCopyDataStruct {
    qint64 dwData = 0;
    quint32 cbData = 0;
    const void* lpData = nullptr;
};

struct TMessage {
    quint32 Msg = 0;
    qint64 WParam = 0;
    // For WM_COPYDATA: a pointer to a TCopyDataStruct valid during the call.
    qint64 LParam = 0;
    qint64 Result = 0;
};

using TWindowProc = std::function<void(TMessage& Message)>;

// A new handle whose messages go to Proc, with its endpoint for other
// processes opened (when the runtime folder cannot be had, the handle still
// works inside the process). PeerMessages are those another process may send:
// messages whose WParam and LParam are plain values (the procedure must never
// take them for addresses), or WM_COPYDATA, whose LParam is then our own copy
// of the sender's bytes. Without any, the window hears only its own process.
HWND AllocateWindowHandle(TWindowProc Proc, std::vector<quint32> PeerMessages = {});
// Forgets the handle and closes its endpoint; unknown handles are ignored.
void DeallocateWindowHandle(HWND Handle);

// Runs the window's procedure and returns its Result; 0 for an unknown handle
// or (another process) when no answer came within the send timeout.
qint64 SendMessage(HWND Handle, quint32 Msg, qint64 WParam, qint64 LParam);
// Queues the message (in the process: run by the event loop; another
// process: handed over without waiting for its handling). false when the
// handle is unknown or its endpoint refuses.
bool PostMessage(HWND Handle, quint32 Msg, qint64 WParam, qint64 LParam);
// A live window of this process, or another process's endpoint that accepts.
bool IsWindow(HWND Handle);

// A handle that may be trusted with a message: a live window of this process,
// or another process's endpoint that is a socket owned by us in our private
// folder. Nothing is connected to; false for 32 and below.
bool IsOwnWindowEndpoint(HWND Handle);

// The process that owns a handle.
qint64 ProcessIdOfWindow(HWND Handle);
// The private folder that holds the endpoints ($XDG_RUNTIME_DIR's own
// sub-folder, else a 0700 folder in the temporary folder, checked to be ours
// and private); empty when none can be had.
QString WindowMessageFolder();
QString WindowEndpointName(HWND Handle);

// How long a send to another process waits for its answer (default 2000 ms).
void SetSendMessageTimeout(int Milliseconds);
// The user id a peer must have (default: our own). For tests of the refusal.
void SetAcceptedPeerUid(qint64 Uid);
