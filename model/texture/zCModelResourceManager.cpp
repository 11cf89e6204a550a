// The resource manager: class entries, immediate cache-in, cache-out and the worker.
#include "zCModelResourceManager.h"

#include "ErrorBox.h"
#include "ResourceIds.h"
#include "ResString.h"
#include "zERROR.h"

namespace {

// "Class has zCLASS_FLAG_RESOURCE but does not inherit zCResource!"
// "RESMAN: Classes registered: "
// "CacheIn: Immediate resource cached in via worker thread: %s!"

bool IsBusy(const zCResource* resource)
{
    // Queued or loading means the resource is still on its way in.
    return resource->cacheState == zRES_QUEUED || resource->cacheState == zRES_LOADING;
}

} // namespace

zCModelResourceManager::zCModelResourceManager()
{
    // Threading starts enabled, and the class entries are built once here from the class registry.
    threadingEnabled = 1;
    RegisterClasses();
}

zCModelResourceManager::~zCModelResourceManager()
{
    // The worker is ended before the cache-out, so it takes nothing from the queue while the lists
    // are emptied. nullptr selects every class.
    EndThread();
    CacheOutAll(nullptr);
}

void zCModelResourceManager::RegisterClasses()
{
    if (!zCClassDef::IsRegistryReady())
        zCClassDef::SortRegistry();
    zSTRING names;
    for (int i = 0; i < zCClassDef::GetNum(); ++i) {
        zCClassDef* classDef = zCClassDef::GetClassDefByIndex(i);
        // Only classes flagged as resources get an entry, in registry order.
        if (!(classDef->GetClassFlags() & zCLASS_FLAG_RESOURCE))
            continue;
        zCClassDef* base = classDef;
        // Walks the base classes up to zCResource. A flagged class that never reaches it is
        // reported as fatal and, should the report return, left out.
        while (base && base != &zCResource::classDef)
            base = base->GetBaseClassDef();
        if (!base) {
            g_errorReporter.Report(zERR_FATAL, LoadResString(IDS_NOT_A_RESOURCE));
            continue;
        }
        ClassEntry entry;
        entry.classDef = classDef;
        classes.push_back(entry);
        names += classDef->GetClassName();
        names += " ";
    }
    if (g_errorReporter.GetFilterLevel() >= 3)
        g_errorReporter.Report(zERR_MESSAGE, LoadResString(IDS_CLASSES_REGISTERED) + names);
}

zCModelResourceManager::ClassEntry& zCModelResourceManager::EntryOf(zCResource* resource)
{
    // A stored index answers at once; the slower path below stores one in classIndex.
    if (resource->classIndex < classes.size())
        return classes[resource->classIndex];
    zCClassDef* own = resource->GetClassDef();
    zCClassDef* flagged = own;
    // The entry belongs to the nearest class in the resource's own chain that carries the flag, or
    // to the resource's own class if none does.
    while (flagged && !(flagged->GetClassFlags() & zCLASS_FLAG_RESOURCE))
        flagged = flagged->GetBaseClassDef();
    if (!flagged)
        flagged = own;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        if (classes[i].classDef == flagged) {
            resource->classIndex = static_cast<std::uint8_t>(i);
            return classes[i];
        }
    }
    // A class the registry walk did not list: it gets an entry of its own.
    ClassEntry entry;
    entry.classDef = flagged;
    classes.push_back(entry);
    resource->classIndex = static_cast<std::uint8_t>(classes.size() - 1);
    return classes.back();
}

void zCModelResourceManager::AddToEntry(zCResource* resource)
{
    ClassEntry& entry = EntryOf(resource);
    // A zero time means the entry has no settings yet, so the first resource added fills both
    // values from its own.
    if (entry.cacheOutTimeMSec == 0)
        resource->GetCacheSettings(entry.cacheOutTimeMSec, entry.cacheSizeMaxBytes);
    resource->prev = nullptr;
    // Resources go in at the head, so the tail is the one added longest ago; the tail is set only
    // when the list was empty.
    resource->next = entry.head;
    if (entry.head)
        entry.head->prev = resource;
    else
        entry.tail = resource;
    entry.head = resource;
    ++entry.numCachedIn;
    entry.totalSize += resource->GetDataSize();
}

void zCModelResourceManager::RemoveFromEntry(zCResource* resource)
{
    // Only resources the manager holds are in an entry list.
    if (!resource->managerHold)
        return;
    ClassEntry& entry = EntryOf(resource);
    if (resource->prev)
        resource->prev->next = resource->next;
    else if (entry.head == resource)
        entry.head = resource->next;
    if (resource->next)
        resource->next->prev = resource->prev;
    else if (entry.tail == resource)
        entry.tail = resource->prev;
    resource->next = resource->prev = nullptr;
    --entry.numCachedIn;
    entry.totalSize -= resource->GetDataSize();
}

void zCModelResourceManager::CacheInImmediately(zCResource* resource)
{
    // Only a cached-out or queued resource is loaded; one that is loading or already in is left as
    // it is.
    if (resource->cacheState != zRES_CACHED_OUT && resource->cacheState != zRES_QUEUED)
        return;
    resource->cacheState = zRES_LOADING;
    // The previous loading thread is kept and restored, so a nested cache-in started from LoadData
    // hands the mark back to the outer load.
    const std::thread::id previous = loadingThread;
    loadingThread = std::this_thread::get_id();
    try {
        resource->LoadData();
    } catch (...) {
        // A fatal report unwinds the job: the resource still ends up listed, so
        // that the manager can give its reference back.
        loadingThread = previous;
        resource->cacheState = zRES_CACHED_IN;
        AddToEntry(resource);
        ++numCachedInTotal;
        throw;
    }
    loadingThread = previous;
    resource->cacheState = zRES_CACHED_IN;
    AddToEntry(resource);
    ++numCachedInTotal;
}

void zCModelResourceManager::WaitWhileBusy(zCResource* resource)
{
    // A load on this very thread (a nested cache-in) cannot be waited for.
    if (resource->cacheState == zRES_LOADING && loadingThread == std::this_thread::get_id())
        return;
    // With a running worker this thread spins on Sleep(0) until the resource is neither queued nor
    // loading. Otherwise it runs the worker procedure itself, draining the queue on this thread.
    if (threadingEnabled && IsThreadRunning()) {
        while (IsBusy(resource))
            zCThread::Sleep(0);
    } else {
        ThreadProc();
    }
}

int zCModelResourceManager::CacheIn(zCResource* resource, float priority)
{
    if (!resource || resource->GetObjectName().empty())
        return -1;
    // While forceImmediate is positive, every cache-in is immediate.
    if (forceImmediate > 0.0f)
        priority = -1.0f;
    if (resource->cacheState == zRES_CACHED_OUT) {
        // On the first cache-in the manager takes a reference of its own, marked by managerHold
        // and given back in CacheOut.
        resource->AddRef();
        resource->managerHold = true;
        if (priority >= 0.0f)
            InsertCacheInQueue(resource, priority);
        if (threadingEnabled && !workerSuspended) {
            // pauseWorker keeps the worker from taking queue entries while this thread loads;
            // WakeWorker then lets it go on.
            pauseWorker = 1;
            CacheInImmediately(resource);
            pauseWorker = 0;
            WakeWorker();
        } else {
            CacheInImmediately(resource);
        }
        return resource->cacheState;
    }
    // An immediate request for a resource already under way waits for it, then warns that the
    // worker brought it in.
    if (IsBusy(resource) && priority < 0.0f) {
        WaitWhileBusy(resource);
        g_errorReporter.Report(zERR_WARNING,
                               FormatResString(IDS_CACHED_IN_VIA_WORKER, resource->GetObjectName().c_str()));
    }
    return resource->cacheState;
}

void zCModelResourceManager::CacheOut(zCResource* resource)
{
    if (!resource)
        return;
    resource->Lock();
    // A load under way is finished first, so the data is never released while LoadData runs.
    if (resource->cacheState == zRES_LOADING)
        WaitWhileBusy(resource);
    if (resource->cacheState == zRES_CACHED_OUT) {
        resource->Unlock();
        return;
    }
    // A queued resource has no data yet and is only taken off the queue. A cached-in one is
    // unlinked from its entry and its data released.
    if (resource->cacheState == zRES_QUEUED) {
        RemoveFromQueue(resource);
    } else if (resource->cacheState == zRES_CACHED_IN) {
        RemoveFromEntry(resource);
        resource->ReleaseData();
    }
    resource->cacheState = zRES_CACHED_OUT;
    resource->Unlock();
    if (resource->managerHold) {
        const bool last = resource->GetRefCtr() == 1;
        // Cleared before the release: the last one destroys the resource.
        if (!last)
            resource->managerHold = false;
        resource->Release();
    }
}

zCResource* zCModelResourceManager::RemoveFromQueue(zCResource* resource)
{
    if (threadingEnabled)
        queueLock.Lock(0);
    // A null argument takes the head, so the same call either removes a given resource or pops the
    // next one.
    if (!resource)
        resource = queueHead;
    if (resource) {
        if (resource->prev)
            resource->prev->next = resource->next;
        else
            queueHead = resource->next;
        if (resource->next)
            resource->next->prev = resource->prev;
        else
            queueTail = resource->prev;
        resource->next = resource->prev = nullptr;
        --queueCount;
    }
    if (threadingEnabled)
        queueLock.Unlock();
    return resource;
}

void zCModelResourceManager::InsertCacheInQueue(zCResource*, float)
{
    zNotFound("zCResourceManager::InsertCacheInQueue");
}

void zCModelResourceManager::WakeWorker()
{
    if (!threadingEnabled) {
        ThreadProc();
        return;
    }
    // A suspended worker is resumed; a new one is started only when none could be resumed and none
    // is running.
    if (!ResumeThread() && !IsThreadRunning())
        BeginThread();
}

int zCModelResourceManager::ThreadProc()
{
    if (IsTerminationRequested())
        return 0;
    while (threadingEnabled || numCachedInTotal < 99999) {
        // While pauseWorker is set nothing is taken, and the worker suspends as if the queue were
        // empty.
        zCResource* resource = pauseWorker ? nullptr : RemoveFromQueue(nullptr);
        if (resource) {
            resource->Lock();
            CacheInImmediately(resource);
            resource->Unlock();
        } else if (threadingEnabled && IsThreadRunning()) {
            // Only the worker gets here: the calling thread runs this procedure
            // only without a running worker.
            workerSuspended = true;
            SuspendThread();
            workerSuspended = false;
        } else {
            // Without a running worker an empty queue ends the procedure, so an inline drain
            // returns to its caller.
            return 0;
        }
        if (IsTerminationRequested())
            return 0;
    }
    return 0;
}

void zCModelResourceManager::CacheOutAll(zCClassDef* classDef)
{
    // The queue is emptied first; a keepCached resource is taken off it without being cached out.
    while (zCResource* resource = RemoveFromQueue(nullptr)) {
        if (!resource->keepCached)
            CacheOut(resource);
    }
    queueCount = 0;
    for (ClassEntry& entry : classes) {
        if (classDef && entry.classDef != classDef)
            continue;
        for (;;) {
            // Each round takes the first resource that is not kept. CacheOut unlinks it, so the
            // loop ends once only kept resources remain.
            zCResource* resource = entry.head;
            while (resource && resource->keepCached)
                resource = resource->next;
            if (!resource)
                break;
            CacheOut(resource);
        }
    }
}
