// Menu sounds: the request word, the worker that polls it, starting and stopping.
#include "CXTPMenuSound.h"

#include <atomic>
#include <new>

namespace {

// By alias, silent when the event has no sound, not waiting for a busy device.
const DWORD kPlayFlags = SND_ALIAS | SND_NODEFAULT | SND_NOWAIT;
const DWORD kStopWaitMs = 100;
const DWORD kPollMs = 5;
const int kQuit = 3;

CXTPMenuSound g_menuSound;

} // namespace

struct CXTPMenuSound::Channel {
    explicit Channel(PFNPLAYSOUND pfn) : pfnPlay(pfn) {}

    // The request word: kIdle, kCommand, kPopup or kQuit. A later request overwrites an earlier one.
    std::atomic<int> state{kIdle};
    PFNPLAYSOUND pfnPlay;
};

CXTPMenuSound* XTPMenuSound()
{
    return &g_menuSound;
}

CXTPMenuSound::CXTPMenuSound() : m_pfnPlay(::PlaySoundA) {}

CXTPMenuSound::~CXTPMenuSound()
{
    StopThread();
}

void CXTPMenuSound::PlaySound(int nState)
{
    if (!m_bEnabled || (nState != kCommand && nState != kPopup))
        return;
    if (!m_hThread)
        StartThread();
    if (m_hThread)
        m_pChannel->state.store(nState);
}

void CXTPMenuSound::StartThread()
{
    if (m_hThread)
        return;
    auto pChannel = std::make_shared<Channel>(m_pfnPlay);
    // The worker holds its own reference to the channel, released when it ends.
    auto* pWorkerRef = new (std::nothrow) std::shared_ptr<Channel>(pChannel);
    if (!pWorkerRef)
        return;
    HANDLE hThread = ::CreateThread(nullptr, 0, WorkerProc, pWorkerRef, CREATE_SUSPENDED, nullptr);
    if (!hThread) {
        delete pWorkerRef;
        return;
    }
    ::SetThreadPriority(hThread, THREAD_PRIORITY_BELOW_NORMAL);
    m_pChannel = pChannel;
    m_hThread = hThread;
    ::ResumeThread(hThread);
}

void CXTPMenuSound::StopThread()
{
    if (!m_hThread)
        return;
    m_pChannel->state.store(kQuit);
    ::WaitForSingleObject(m_hThread, kStopWaitMs);
    ::CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_pChannel.reset();
}

DWORD WINAPI CXTPMenuSound::WorkerProc(LPVOID pParam)
{
    std::shared_ptr<Channel> pChannel = std::move(*static_cast<std::shared_ptr<Channel>*>(pParam));
    delete static_cast<std::shared_ptr<Channel>*>(pParam);
    for (int nState = pChannel->state.load(); nState != kQuit; nState = pChannel->state.load()) {
        // The request is taken before it plays, so one made while this sound plays is the next
        // one played; a stop that comes in between is not taken.
        if ((nState == kCommand || nState == kPopup) && pChannel->state.compare_exchange_strong(nState, kIdle))
            pChannel->pfnPlay(nState == kCommand ? "MenuCommand" : "MenuPopup", nullptr, kPlayFlags);
        ::Sleep(kPollMs);
    }
    pChannel->pfnPlay(nullptr, nullptr, SND_PURGE);
    return 0;
}
