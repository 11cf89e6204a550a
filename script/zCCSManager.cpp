// The output-unit manager.
#include "zCCSManager.h"

#include <memory>

#include "ResourceIds.h"
#include "ResString.h"
#include "oCMsgConversation.h"
#include "zCArchiver.h"
#include "zCArchiverFactory.h"
#include "zCCSBlock.h"
#include "zCCSLib.h"
#include "zCObjectFactory.h"
#include "zERROR.h"
#include "zFILE.h"

namespace {

const char kBinaryFile[] = "ou.bin";
const char kAsciiFile[] = "ou.csl";

// Flags of the library's archives: the date and user lines, no close message.
const int kArchiveFlags = zARC_FLAG_NO_CLOSE_MESSAGE;

// Holds one reference, so that a fatal report unwinding the job releases it.
template <class T>
class Ref {
public:
    // Ref takes over a reference the caller already holds, without AddRef. Copying is deleted, so
    // each reference is released exactly once.
    explicit Ref(T* object) : object(object) {}
    ~Ref()
    {
        if (object)
            object->Release();
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* operator->() const { return object; }
    T* get() const { return object; }

private:
    T* object;
};

template <class T>
T* Create()
{
    return static_cast<T*>(T::CreateClassInstance());
}

} // namespace

zCLASS_DEFINITION(zCCSManager, zCObject, 0, 0);

const zCCSManagerAccess g_csManager;

// The manager is made on the first call and released when the static Holder is destroyed at
// program exit.
zCCSManager* zCCSManagerAccess::Get() const
{
    struct Holder {
        zCCSManager* manager = Create<zCCSManager>();
        ~Holder() { manager->Release(); }
    };
    static Holder holder;
    return holder.manager;
}

// The manager holds one reference to its library and releases it in its destructor.
zCCSManager::zCCSManager() : library(Create<zCCSLib>())
{
}

zCCSManager::~zCCSManager()
{
    library->Release();
}

void zCCSManager::Archive(zCArchiver&)
{
}

void zCCSManager::Unarchive(zCArchiver&)
{
}

zCEventMessage* zCCSManager::CreateMessage(int type)
{
    // Only the conversation type makes a message; every other type gives null.
    if (type != zMESSAGE_TYPE_CONVERSATION)
        return nullptr;
    auto* message = Create<oCMsgConversation>();
    // The output-unit sub type makes SetByScriptLine split the line into a name and a text.
    message->SetSubType(oCMsgConversation::zSUBTYPE_OUTPUT_UNIT);
    return message;
}

zCEventMessage* zCCSManager::CreateOuMessage()
{
    return CreateMessage(zMESSAGE_TYPE_CONVERSATION);
}

int zCCSManager::AddToLib(zCCSBlock* block)
{
    return library->Add(block);
}

void zCCSManager::AddOutputUnit(const zSTRING& name, const zSTRING& text)
{
    Ref<zCEventMessage> message(CreateOuMessage());
    if (!message.get())
        return;
    // Worked example: name "GREET" and text "Hello" give the line "GREET#Hello", which becomes the
    // message name "GREET.WAV" and the text "Hello".
    message->SetByScriptLine(name + "#" + text);

    Ref<zCCSBlock> unit(Create<zCCSBlock>());
    Ref<zCCSAtomicBlock> atomic(Create<zCCSAtomicBlock>());
    // A unit is a block named after the unit that holds one atomic block, at position 0, carrying
    // the message. Each holder takes its own reference, and the local Refs drop theirs on return.
    atomic->SetMessage(message.get());
    unit->InsertBlock(atomic.get(), 0.0f);
    unit->SetName(name);
    AddToLib(unit.get());
}

zSTRING zCCSManager::FindOutputUnit(const zSTRING& name)
{
    const int index = library->Find(name);
    if (index < 0) {
        g_errorReporter.Report(zERR_WARNING, FormatResString(IDS_UNIT_NOT_FOUND, name));
        return zSTRING();
    }
    // Only the first child is read. A unit without an atomic block or a message there gives an
    // empty string without a warning.
    const auto* atomic = dynamic_cast<zCCSAtomicBlock*>(library->GetItem(index)->GetChild(0));
    if (!atomic || !atomic->GetMessage())
        return zSTRING();
    return atomic->GetMessage()->GetInfoText();
}

void zCCSManager::LibLoad(int flags)
{
    // Emptying first means a failed load leaves an empty library with no damaged read marked.
    library->DeleteAll();
    bool loaded = false;
    // The binary file is tried first, and the ASCII file only when the binary one was not loaded.
    if (flags & zLIB_BINARY)
        loaded = LoadFrom(kBinaryFile, IDS_LOADING_BINARY);
    if (!loaded && (flags & zLIB_ASCII))
        loaded = LoadFrom(kAsciiFile, IDS_LOADING_ASCII);
    if (!loaded)
        g_errorReporter.Report(zERR_ERROR, LoadResString(IDS_LIBRARY_NOT_FOUND));
}

bool zCCSManager::LoadFrom(const char* fileName, int messageId)
{
    if (!g_objectFactory)
        return false;
    std::unique_ptr<zFILE> file(g_objectFactory->CreateZFile(fileName));
    // A missing file gives false, so the other format can still be tried.
    if (!file || !file->Exists())
        return false;
    // The loading message appears only at filter level 5 or above.
    if (g_errorReporter.GetFilterLevel() >= 5)
        g_errorReporter.Report(zERR_MESSAGE, FormatResString(messageId, file->GetFullPath()));
    if (file->Open(false) != 0)
        return false;
    const int errorsBefore = g_errorReporter.GetErrorCount();
    Ref<zCArchiver> archiver(g_archiverFactory.CreateArchiverRead(file.get(), kArchiveFlags));
    if (!archiver.get())
        return false;
    // Passing the existing library to ReadObject makes the archive fill it through
    // zCCSLib::Unarchive.
    archiver->ReadObject(library);
    if (!library->WasReadComplete()) {
        // Said once: where the archive itself found the damage, it has said so.
        if (g_errorReporter.GetErrorCount() == errorsBefore)
            g_errorReporter.Report(zERR_ERROR, FormatResString(IDS_FILE_NOT_FOUND_OR_CORRUPTED, file->GetFullPath()));
        damagedFile = file->GetFullPath();
        library->MarkReadDamaged();
    }
    archiver->Close();
    file->Close();
    // A damaged read still returns true, so a damaged binary file keeps the ASCII file from being
    // tried.
    return true;
}

void zCCSManager::LibStore(int flags)
{
    // zLIB_ASCII is not honoured: the generic archiver cannot write ASCII values, so
    // the store would replace "ou.csl" with a library of no units.
    if (!(flags & zLIB_BINARY) || !library->NeedsStore())
        return;
    // Storing now would replace the damaged file by the units that could be read.
    if (library->HoldsDamagedRead()) {
        g_errorReporter.Report(zERR_ERROR, FormatResString(IDS_DAMAGED_LIBRARY_KEPT, damagedFile));
        return;
    }
    StoreBinary();
}

void zCCSManager::StoreBinary()
{
    g_errorReporter.Report(zERR_MESSAGE, LoadResString(IDS_CREATING_BINARY));
    // The file layer reports a file it could not make or finish, and leaves the older one.
    const int errorsBefore = g_errorReporter.GetErrorCount();
    Ref<zCArchiver> archiver(
        g_archiverFactory.CreateArchiverWriteByName(kBinaryFile, zARC_MODE_BIN_SAFE, 0, kArchiveFlags));
    if (!archiver.get())
        return;
    archiver->WriteObject(library);
    archiver->Close();
    // The file name is reported as written only when no error was counted while it was being
    // stored.
    if (g_errorReporter.GetErrorCount() == errorsBefore)
        g_errorReporter.Report(zERR_MESSAGE, kBinaryFile);
}
