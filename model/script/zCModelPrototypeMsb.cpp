// The binary model-script reader of zCModelPrototype: the file, the model body and
// the animation enumeration, with the text rows that converting and decompiling write.
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "JobGlobals.h"
#include "ModelTools.h"
#include "ResourceIds.h"
#include "ResString.h"
#include "zCBinChunkFile.h"
#include "zCModelAni.h"
#include "zCModelMeshLib.h"
#include "zCModelPrototype.h"
#include "zCMdsTextWriter.h"
#include "zCMsbChunks.h"
#include "zCObjectFactory.h"
#include "zCOption.h"
#include "zERROR.h"
#include "zFILE.h"
#include "zPATH.h"

namespace {

// The event count is kept in a signed 6-bit field.
const int kMaxEvents = 31;
// The rate an ani's row leaves unsaid; the text compiler's rate for an ani without
// "FPS:" until an aniMaxFPS line sets another.
const float kDefaultFps = 25.0f;

bool WritesText()
{
    return g_jobMode == zJOB_DECOMPILE_MODELS || g_jobMode == zJOB_CONVERT_MODELS;
}

// The first file that a load misses is the one the tool entry names.
void NoteMissing(const zSTRING& fileName)
{
    // The name is kept only while no miss has been noted yet. A later miss leaves the first name
    // in place but sets the flag again.
    if (!g_modelLoadError)
        g_lastModelFile = fileName;
    g_modelLoadError = 1;
}

// Outside the text-writing jobs rows are dropped. g_mdsRows then stays empty, so a row index taken
// from its size only means something when WritesText holds.
void AddRow(zTMdsRow row)
{
    if (WritesText())
        g_mdsRows.push_back(std::move(row));
}

void CloseRow(zTMdsRow& row)
{
    // The row must hold at least one cell. Every caller's row starts with a keyword and an opening
    // cell, so the bracket lands on the last argument.
    row.back() += ")";
}

zSTRING Int(int value)
{
    return zSTRING(value);
}

// A tag and its arguments: every argument up to the last one given, so that an
// empty one keeps the later ones in their places.
void AddTagCells(zTMdsRow& row, const zSTRING& tag, const zSTRING (&args)[4])
{
    row.push_back(MdsQuoted(tag));
    // Trailing empty arguments are cut and inner ones kept. Args "A", "", "C", "" give three cells
    // after the tag, with the middle one still written in its place; four empty arguments give the
    // tag alone.
    int used = 4;
    while (used > 0 && args[used - 1].empty())
        --used;
    for (int i = 0; i < used; ++i) {
        zSTRING arg = args[i];
        row.push_back(MdsQuoted(arg.ToMixedCase()));
    }
}

zTMdsRow EventRow(std::uint16_t id, const zTMsbEvent& e)
{
    // The table is indexed by id minus zMSB_EVENT_SFX, so the ten event ids must follow each other
    // in this order. The caller passes only ids that MsbEventKind does not reject.
    static const char* const keywords[] = {"*eventSFX",     "*eventSFXGrnd", "*eventTag",      "*eventPFX",
                                           "*eventPFXStop", "*eventPFXGrnd", "*eventSetMesh",  "*eventSwapMesh",
                                           "*eventMMStartAni", "*eventCamTremor"};
    // The frame cell holds the frame as stored in the file, not the rescaled frame that the event
    // record gets.
    zTMdsRow row{keywords[id - zMSB_EVENT_SFX], "(" + Int(e.frame)};
    switch (id) {
    case zMSB_EVENT_SFX:
    case zMSB_EVENT_SFX_GRND:
        row.push_back(MdsQuoted(e.texts[0]));
        // The radius cell is left out at its kind's default. A stored 2500 writes nothing for
        // *eventSFX but does write an R: cell for *eventSFXGrnd, whose default is 1000.
        if (e.values[0] != (id == zMSB_EVENT_SFX ? 2500.0f : 1000.0f))
            row.push_back("R:" + MdsFloatText(e.values[0]));
        // A second value other than exactly 1 is written as the bare EMPTY_SLOT flag, without the
        // number itself.
        if (e.values[1] != 1.0f)
            row.push_back("EMPTY_SLOT");
        break;
    case zMSB_EVENT_TAG:
        AddTagCells(row, e.texts[0], {e.texts[1], e.texts[2], e.texts[3], e.texts[4]});
        break;
    case zMSB_EVENT_PFX:
        row.push_back(MdsFloatText(e.values[0]));
        row.push_back(MdsQuoted(e.texts[0]));
        row.push_back(MdsQuoted(e.texts[1]));
        if (e.values[1] == 1.0f)
            row.push_back("ATTACH");
        break;
    case zMSB_EVENT_PFX_STOP:
        row.push_back(MdsFloatText(e.values[0]));
        break;
    case zMSB_EVENT_SET_MESH:
        row.push_back(MdsQuoted(e.texts[0]));
        break;
    case zMSB_EVENT_SWAP_MESH:
        row.push_back(MdsQuoted(e.texts[0]));
        row.push_back(MdsQuoted(e.texts[1]));
        break;
    case zMSB_EVENT_MM_START_ANI:
        row.push_back(MdsQuoted(e.texts[0]));
        if (!e.texts[1].empty())
            row.push_back(MdsQuoted(e.texts[1]));
        // I: defaults to 1 and H: to -2, and each is written only when the stored value differs
        // from its default.
        if (e.values[0] != 1.0f)
            row.push_back("I:" + MdsFloatText(e.values[0]));
        if (e.values[1] != -2.0f)
            row.push_back("H:" + MdsFloatText(e.values[1]));
        break;
    case zMSB_EVENT_CAM_TREMOR:
        // The compiler stores twice the script's first value: the text gets it back.
        row.push_back(MdsFloatText(e.values[0] / 2.0f));
        for (int i = 1; i < 4; ++i)
            row.push_back(MdsFloatText(e.values[i]));
        break;
    default:
        break;
    }
    CloseRow(row);
    return row;
}

// Effects and mesh swaps at frame -1 land on the last frame, which counts the
// animation's own frames and so takes no ratio; the others keep frame 0 for any frame
// not above 0. A product beyond the int range is held at its end, as the compiler
// holds it.
int EventFrame(std::uint16_t id, int frame, int firstFrame, const zCModelAni& ani, float ratio)
{
    double g = 0.0;
    // The -1 case bypasses both the first-frame offset and the ratio. An ani of 40 frames puts
    // such an event on frame 39.
    if (MsbEventAtLastFrame(id) && frame == -1)
        return ani.numFrames - 1;
    // For the last-frame kinds every frame is offset, 0 and negatives included. For the other
    // kinds a frame of 0 or below leaves g at 0, so it maps to frame 0. Example: frame 30,
    // firstFrame 10 and ratio 0.5 give (30 - 10) * 0.5 = 10.
    if (MsbEventAtLastFrame(id) || frame > 0)
        g = static_cast<double>(frame) - firstFrame;
    // trunc rounds toward zero, so -2.5 becomes -2 and 2.9 becomes 2.
    const double product = std::trunc(g * ratio);
    // A NaN product comes from a NaN ratio, or from an infinite ratio times a zero g; such an
    // event goes to frame 0.
    if (std::isnan(product))
        return 0;
    // Example: a product of 3e9 becomes INT_MAX.
    return static_cast<int>(std::fmax(INT_MIN, std::fmin(product, INT_MAX)));
}

// The .MANs a convert copied, each with the upper-cased line its ani was written as:
// a .MAN is used only beside the very line it names, and the converted text is laid
// out anew.
std::vector<std::pair<zSTRING, zSTRING>> s_copiedMans;

// Closes the text file whatever way the load ends; one that a stop or a fatal report
// left unfinished is dropped by the file layer.
struct TextFileHold {
    // Runs whenever LoadModelScriptMsb leaves after the open, by return or by unwinding. After a
    // successful load the file is already closed and null here, so this destructor only closes it
    // for failed or interrupted loads.
    ~TextFileHold()
    {
        if (g_mdsFile) {
            g_mdsFile->Close();
            delete g_mdsFile;
            g_mdsFile = nullptr;
        }
        // Clearing the shared rows and the copied .MAN list leaves nothing behind for the next
        // load. The success path has already used s_copiedMans by this point.
        g_mdsRows.clear();
        g_mdsRowLines.clear();
        s_copiedMans.clear();
    }
};

} // namespace

int zCModelPrototype::LoadModelScriptMsb(const zSTRING& name)
{
    isStaticModel = 0;
    const zPATH scriptPath(name);
    // A script named Humans is looked for as HUMANS.MSB in the compiled-anims folder. When
    // g_options is null there is no folder prefix at all.
    zSTRING baseName = scriptPath.GetFilename();
    baseName.Upper();
    const zSTRING path = (g_options ? g_options->GetDirString(DIR_COMPILED_ANIMS) : zSTRING()) + baseName + ".MSB";
    // A missing binary script returns 0 without noting anything; LoadModelScript then reports the
    // missing .MSB itself.
    if (!zMakeFile(path)->Exists())
        return 0;
    SetModelProtoName(baseName);
    if (g_errorReporter.GetFilterLevel() >= 2)
        g_errorReporter.Report(zERR_MESSAGE, FormatResString(IDS_LOADING_MODEL_SCRIPT_BINARY, modelProtoName));
    zCBinChunkFile file;
    // Open gives 0 on success, and any other result counts as a missing .MSB.
    if (file.Open(path) != 0) {
        NoteMissing(baseName + ".MSB");
        return 0;
    }

    // Declared only after the open has succeeded, so every later exit gets the cleanup: early
    // returns and a thrown fatal report alike.
    TextFileHold textHold;
    // Starts from empty shared state, whatever an earlier load left behind.
    g_mdsRows.clear();
    g_mdsRowLines.clear();
    s_copiedMans.clear();
    const zSTRING textPath = g_jobDestDir + baseName + ".MDS";
    if (WritesText()) {
        // When the .MDS cannot be created the file is dropped, but the load and the row gathering
        // still go on. Only the steps that test g_mdsFile are skipped.
        g_mdsFile = zMakeFile(textPath).release();
        if (g_mdsFile->Create() != 0) {
            delete g_mdsFile;
            g_mdsFile = nullptr;
        }
        g_mdsIndent = 0;
        const zSTRING rule = zSTRING("//") + zSTRING(std::string(62, '+'));
        WriteMdsLine(rule);
        WriteMdsLine("// Last Changes:");
        WriteMdsLine(rule);
        WriteMdsLine("");
        zSTRING mixed = modelProtoName;
        WriteMdsLine("Model (" + MdsQuoted(mixed.ToMixedCase()) + ")");
        WriteMdsLine("{");
        // Lines written from here until the closing brace sit one level inside the Model block.
        ++g_mdsIndent;
    }

    // The file size bounds this chunk loop and the ones in the readers below.
    const long size = file.GetFile()->Size();
    std::uint16_t id = 0;
    std::uint32_t length = 0;
    bool ok = true;
    while (ok && file.GetNextChunkPos() < size && file.ReadChunkHeader(id, length)) {
        switch (id) {
        case zMSB_HEADER: {
            zTMsbModelChunk header;  // the folder is not used
            if (!ReadMsbModelChunk(file, id, header)) {
                ok = false;
            } else if (header.number != zMSB_VERSION) {
                file.ReportDamage(FormatResString(IDS_MSB_VERSION_OTHER, static_cast<unsigned>(header.number)));
                ok = false;
            }
            break;
        }
        case zMSB_SOURCE:
            // The source stamp may not use its whole chunk, so the rest of the chunk is skipped
            // whether or not it was read.
            ok = ReadSourceStamp(file) != 0;
            file.SkipToNextChunk();
            break;
        case zMSB_MODEL:
            ok = ReadMsbModel(file) != 0;
            break;
        case zMSB_END:
            // Moving the position to the size ends the loop, so nothing after the END chunk is
            // read.
            file.SetNextChunkPos(size);
            break;
        default:
            file.SkipToNextChunk();
            break;
        }
    }
    // A damaged file fails the load even when every reader returned success.
    if (!ok || file.IsDamaged()) {
        // A missing .MAN has named itself already.
        NoteMissing(baseName + ".MSB");
        // Half a script would later be read as the whole: the older text stays.
        if (g_mdsFile)
            g_mdsFile->FileDelete();
        return 0;
    }

    if (WritesText()) {
        --g_mdsIndent;
        WriteMdsLine("}");
        if (g_mdsFile) {
            // Close gives 0 once the file has been placed. Only then is the file recorded and are
            // the copied .MANs tied to their lines; a failed close leaves them untied.
            const bool placed = g_mdsFile->Close() == 0;
            delete g_mdsFile;
            g_mdsFile = nullptr;
            if (placed) {
                RecordInsertFile(textPath);
                for (const auto& [manPath, line] : s_copiedMans)
                    zCModelAni::SetMANSourceLine(manPath, line);
            }
        }
    }
    return 1;
}

int zCModelPrototype::ReadMsbModel(zCBinChunkFile& file)
{
    // The registered names are cleared for each model body. LoadModelScript later builds one model
    // for each name left in this list.
    g_registeredMeshNames.DeleteList();
    int noMesh = 0;
    const long size = file.GetFile()->Size();
    std::uint16_t id = 0;
    std::uint32_t length = 0;
    // Reads on to the end of the file. Only three chunk kinds are handled, and every other chunk,
    // the END chunk included, is skipped.
    while (file.GetNextChunkPos() < size && file.ReadChunkHeader(id, length)) {
        switch (id) {
        case zMSB_MESH_AND_TREE:
            if (!ReadMsbMeshAndTree(noMesh, file))
                return 0;
            break;
        case zMSB_REGISTER_MESH: {
            zTMsbModelChunk mesh;
            if (!ReadMsbModelChunk(file, id, mesh))
                return 0;
            if (WritesText())
                WriteMdsLine("registerMesh (" + MdsQuoted(mesh.text) + ")");
            g_registeredMeshNames.InsertEnd(mesh.text);
            file.SkipToNextChunk();
            break;
        }
        case zMSB_ANI_ENUM:
            if (!ReadMsbAniEnum(file))
                return 0;
            break;
        default:
            file.SkipToNextChunk();
            break;
        }
    }
    return file.IsDamaged() ? 0 : 1;
}

int zCModelPrototype::ReadMsbMeshAndTree(int& noMesh, zCBinChunkFile& file)
{
    zTMsbModelChunk tree;
    if (!ReadMsbModelChunk(file, zMSB_MESH_AND_TREE, tree))
        return 0;
    file.SkipToNextChunk();
    // Any nonzero number means the mesh is not used, and the text then appends DONT_USE_MESH after
    // the file name.
    noMesh = tree.number != 0 ? 1 : 0;
    const zSTRING& treeName = tree.text;
    meshAndTreeFile = treeName + ".ASC";
    if (WritesText())
        WriteMdsLine("meshAndTree (" + MdsQuoted(meshAndTreeFile) + (noMesh ? " DONT_USE_MESH" : "") + ")");

    // The result of LoadMeshAndTree is not checked: once the chunk has been read, this returns 1.
    LoadMeshAndTree(treeName, noMesh);
    return 1;
}

int zCModelPrototype::ReadMsbAniEnum(zCBinChunkFile& file)
{
    // The aniEnum rows start empty. Earlier lines, such as meshAndTree and registerMesh, went
    // straight to the file and are not rows.
    g_mdsRows.clear();
    g_mdsRowLines.clear();
    // The row of each ani whose .MAN was copied, with the copy's path.
    std::vector<std::pair<std::size_t, zSTRING>> copies;
    const bool verbose = g_errorReporter.GetFilterLevel() > 8;
    if (verbose)
        g_errorReporter.Report(zERR_MESSAGE, LoadResString(IDS_PARSING_ANIENUM));
    // current is the ani that a following events group attaches to; an events group that comes
    // before any ani is treated as damage.
    zCModelAni* current = nullptr;
    int currentFirstFrame = 0;
    // Tracks the rate a row without FPS: would compile to. It is 25 until an aniMaxFPS entry sets
    // another.
    float unsaidFps = kDefaultFps;
    int manTries = 0;
    // Min and max start at 1000 and -1000, so the first normal ani whose rate lies between them
    // sets both.
    float minFps = 1000.0f;
    float maxFps = -1000.0f;
    float sumFps = 0.0f;
    bool closed = false;

    const long size = file.GetFile()->Size();
    std::uint16_t id = 0;
    std::uint32_t length = 0;
    // The loop ends at the enum's END chunk, at the file's end, or when no header can be read.
    while (!closed && file.GetNextChunkPos() < size && file.ReadChunkHeader(id, length)) {
        zTMsbEntry e;
        switch (id) {
        case zMSB_ANI_ENUM_END:
            closed = true;
            // With closed set, the while condition fails, so this continue leaves the loop.
            continue;
        case zMSB_ANI_GROUP:
            continue;  // its body is read as further chunks
        case zMSB_ANI_MAX_FPS:
        case zMSB_ANI:
        case zMSB_ANI_ALIAS:
        case zMSB_ANI_BLEND:
        case zMSB_ANI_SYNC:
        case zMSB_ANI_COMB:
        case zMSB_ANI_DISABLE:
        case zMSB_MODEL_TAG:
            if (!ReadMsbEntry(file, id, e))
                return 0;
            // The unread rest of each entry chunk is skipped. The events chunk is not skipped,
            // because its events follow inside it.
            file.SkipToNextChunk();
            break;
        case zMSB_EVENTS:
            if (!ReadMsbEntry(file, id, e))
                return 0;
            break;  // its events follow
        default:
            file.SkipToNextChunk();
            continue;
        }

        zTMdsRow row;
        const zSTRING blendIn = MdsBlendText(e.blendIn);
        const zSTRING blendOut = MdsBlendText(e.blendOut);
        int kind = -1;
        switch (id) {
        case zMSB_ANI_MAX_FPS:
            // The new rate only changes how later rows are written; no ani is made from this
            // entry.
            unsaidFps = e.fps;
            AddRow({"aniMaxFPS", "(" + MdsFloatText(e.fps) + ")"});
            continue;
        case zMSB_ANI:
            kind = zANI_TYPE_NORMAL;
            // FPS: is added below in two cases: when the ani spans more than one frame step and
            // its rate is not 25, or when its rate differs from the one in force. With unsaidFps
            // at 30, an ani at 30 over frames 0 to 1 gets no cell, while the same ani over frames
            // 0 to 10 does get one.
            row = {"ani", "(" + MdsQuoted(e.name), Int(e.layer), MdsQuoted(e.next), blendIn, blendOut, e.flags,
                   MdsQuoted(e.source), e.direction, Int(e.firstFrame), Int(e.lastFrame)};
            // Also where the text would otherwise compile to another rate than this one.
            if ((e.fps != kDefaultFps && static_cast<long long>(e.lastFrame) - e.firstFrame > 1) ||
                e.fps != unsaidFps)
                row.push_back("FPS:" + MdsFloatText(e.fps));
            // SPD: is written only for a nonzero speed, and CVS: only for a value other than 1.
            if (e.speed != 0.0f)
                row.push_back("SPD:" + MdsFloatText(e.speed));
            if (e.cvs != 1.0f)
                row.push_back("CVS:" + MdsFloatText(e.cvs));
            break;
        case zMSB_ANI_ALIAS:
            kind = zANI_TYPE_ALIAS;
            row = {"aniAlias", "(" + MdsQuoted(e.name), Int(e.layer), MdsQuoted(e.next), blendIn, blendOut, e.flags,
                   MdsQuoted(e.source), e.direction};
            break;
        case zMSB_ANI_BLEND:
            kind = zANI_TYPE_BLEND;
            // aniBlend keeps an empty cell where the layer would be, so the next name stays in the
            // fourth cell.
            row = {"aniBlend", "(" + MdsQuoted(e.name), "", MdsQuoted(e.next), blendIn, blendOut};
            break;
        case zMSB_ANI_SYNC:
            kind = zANI_TYPE_SYNC;
            row = {"aniSync", "(" + MdsQuoted(e.name), MdsQuoted(e.next)};
            break;
        case zMSB_ANI_COMB:
            kind = zANI_TYPE_COMB;
            row = {"aniComb", "(" + MdsQuoted(e.name), Int(e.layer), MdsQuoted(e.next), blendIn, blendOut, e.flags,
                   MdsQuoted(e.source), zSTRING(static_cast<unsigned long>(e.count))};
            break;
        case zMSB_ANI_DISABLE:
            kind = zANI_TYPE_DISABLED;
            row = {"aniDisable", "(" + MdsQuoted(e.name)};
            break;
        case zMSB_MODEL_TAG: {
            row = {"modelTag"};
            AddTagCells(row, e.name, e.args);
            // The opening bracket goes on the tag cell. AddTagCells always adds that cell, so
            // row[1] exists.
            row[1] = "(" + row[1];
            CloseRow(row);
            AddRow(std::move(row));
            // Besides its text row, each model tag becomes a record holding the tag name and all
            // four arguments, empty ones too, kept in modelTagList.
            auto* rec = new zTAniEventRec();
            rec->tagString = e.name;
            for (int i = 0; i < 4; ++i)
                rec->values[i] = e.args[i];
            modelTagList.InsertEnd(rec);
            continue;
        }
        case zMSB_EVENTS: {
            const std::uint32_t count = e.count;
            if (!current) {
                file.ReportDamage(LoadResString(IDS_MSB_EVENTS_WITHOUT_ANI));
                return 0;
            }
            // The count is unsigned, so only values above 31 fail here; 31 itself is allowed.
            if (count > static_cast<std::uint32_t>(kMaxEvents)) {
                file.ReportDamage(FormatResString(IDS_MSB_EVENT_COUNT_TOO_BIG, current->aniName,
                                                  static_cast<unsigned>(count), kMaxEvents));
                return 0;
            }
            AddRow({"{"});
            // The records are default-made, and the list is attached to the ani only once the
            // group's END chunk has been read.
            auto records = std::make_shared<std::vector<zTAniEventRec>>(count);
            // Example: fps 25 over sourceFps 50 gives a ratio of 0.5, so with firstFrame 0 the
            // stored frame 40 lands on 20. A source rate of 0 keeps frames unscaled.
            const float ratio = current->sourceFps != 0.0f ? current->fps / current->sourceFps : 1.0f;
            // Only a normal ani offsets its events by its first frame; an events group after any
            // other kind counts from 0.
            const int firstFrame = current->aniType == zANI_TYPE_NORMAL ? currentFirstFrame : 0;
            std::uint32_t index = 0;
            bool groupClosed = false;
            // The same id and length variables carry the inner chunks. This loop ends at the
            // group's END chunk or at the file's end.
            while (file.GetNextChunkPos() < size && file.ReadChunkHeader(id, length)) {
                if (id == zMSB_EVENTS_END) {
                    groupClosed = true;
                    break;
                }
                // Unknown kinds inside the group are skipped and take no record.
                if (MsbEventKind(id) < 0) {
                    file.SkipToNextChunk();
                    continue;
                }
                if (index >= count) {
                    g_errorReporter.Report(zERR_FATAL, LoadResString(IDS_MORE_EFFECTS_ANIMATION_THAN));
                    return 0;  // when the fatal handler returns
                }
                zTMsbEvent event;
                if (!ReadMsbEvent(file, id, event))
                    return 0;
                file.SkipToNextChunk();
                zTAniEventRec& rec = (*records)[index++];
                FillMsbEventRecord(id, event, rec);
                // The text row is built from the stored frame, while the record gets the rescaled
                // one.
                AddRow(EventRow(id, event));
                rec.frameNumber = EventFrame(id, event.frame, firstFrame, *current, ratio);
                const int last = current->numFrames - 1;
                // Only normal anis are checked. With 40 frames, a frame of 45 becomes 39 and -3
                // becomes 0; an ani with no frames puts every out-of-range event on 0.
                if (current->aniType == zANI_TYPE_NORMAL && (rec.frameNumber < 0 || rec.frameNumber > last)) {
                    g_errorReporter.Report(zERR_WARNING,
                                           FormatResString(IDS_FRAME_NUMBER_OUT_BOUNDS, current->aniName),
                                           fileName.c_str(), g_mdsLineNumber);
                    rec.frameNumber = rec.frameNumber < 0 || last < 0 ? 0 : last;
                }
            }
            // Without the END chunk the group's records and its closing brace row are dropped, and
            // the ani's aniEvents stays unchanged.
            if (groupClosed) {
                AddRow({"}"});
                current->aniEvents = records;
            }
            continue;
        }
        default:
            continue;
        }

        // An animation entry.
        CloseRow(row);
        // The row is added before the .MAN is loaded.
        AddRow(std::move(row));
        auto* ani = new zCModelAni();
        ani->aniType = kind;
        if (kind == zANI_TYPE_NORMAL) {
            ani->auxValue = e.cvs;
            // manTries counts every .MAN attempt and is the divisor for the average rate below.
            ++manTries;
            zSTRING copy;
            // A .MAN that fails to load ends the whole enum. Its name is noted, and the new ani is
            // released before it was ever added.
            if (!ani->LoadMAN(e.name + ".MAN", *this, "", &copy)) {
                NoteMissing(e.name + ".MAN");
                ani->Release();
                return 0;
            }
            // The ani's row was the last one added, so g_mdsRows.size() - 1 is its index. Only
            // text jobs add rows, hence the WritesText test.
            if (WritesText() && !copy.empty())
                copies.emplace_back(g_mdsRows.size() - 1, copy);
            currentFirstFrame = e.firstFrame;
        }
        ani->aniName = e.name;
        // A disabled ani takes only its name, and a sync ani takes a next name but no blending.
        // Layer and flags go only to normal, alias and comb anis.
        if (kind != zANI_TYPE_DISABLED)
            ani->nextAniName = e.next;
        if (kind != zANI_TYPE_SYNC && kind != zANI_TYPE_DISABLED)
            ani->SetBlending(e.blendIn, e.blendOut);
        if (kind == zANI_TYPE_NORMAL || kind == zANI_TYPE_ALIAS || kind == zANI_TYPE_COMB) {
            ani->layer = e.layer;
            ani->SetFlags(e.flags);
        }
        if (kind == zANI_TYPE_NORMAL || kind == zANI_TYPE_ALIAS)
            ani->aniDirReverse = !e.direction.empty() && e.direction[0] == 'R';
        if (kind == zANI_TYPE_ALIAS)
            ani->aliasName = e.source;
        if (kind == zANI_TYPE_COMB)
            ani->aliasName = e.source + zSTRING(static_cast<unsigned long>(e.count));
        AddAni(ani);
        // Later events groups attach to this ani, whatever its kind.
        current = ani;
        if (kind == zANI_TYPE_NORMAL) {
            // Only normal anis, the ones loaded from a .MAN, enter the rate figures.
            minFps = std::min(minFps, ani->fps);
            maxFps = std::max(maxFps, ani->fps);
            sumFps += ani->fps;
        }
    }

    if (WritesText()) {
        WriteMdsLine("aniEnum");
        WriteMdsBlock(0);
        for (const auto& [row, copy] : copies) {
            // A row past the written lines, or a line left empty, ties no .MAN to a line.
            zSTRING line = row < g_mdsRowLines.size() ? g_mdsRowLines[row] : zSTRING();
            // Lines are kept upper-cased, and they are tied to the .MANs only once the .MDS has
            // been placed.
            if (!line.empty())
                s_copiedMans.emplace_back(copy, line.Upper());
        }
    }
    if (verbose) {
        g_errorReporter.Report(zERR_MESSAGE, FormatResString(IDS_NUMMAN, aniList.GetNum(), manTries));
        const double avg = static_cast<double>(sumFps) / manTries;
        g_errorReporter.Report(zERR_MESSAGE, FormatResString(IDS_FPSRATES_MIN_MAX_AVG, static_cast<double>(minFps),
                                                             static_cast<double>(maxFps), avg));
    }
    // Only an enum ended by its END chunk succeeds; reaching the file's end first gives 0.
    return closed ? 1 : 0;
}
