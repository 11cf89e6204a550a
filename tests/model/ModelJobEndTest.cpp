// How a model job ends when the build worker runs it: a job that fails, wherever it fails,
// leaves the older files as they were and says so on its last line, after its summary.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "AscFixture.h"
#include "BuildStop.h"
#include "ModelServices.h"
#include "ResourceIds.h"
#include "ResString.h"
#include "zCJobChange.h"

namespace {

using namespace asc;

// Fixture for how model jobs end; its setup adds a sound hero source that the final, well-ended
// compile reads.
class ModelJobEndTest : public ModelScriptFixture {
protected:
    void SetUp() override
    {
        ModelScriptFixture::SetUp();
        box.Write("DATA/ANIMS/HERO.ASC", HeroAsc());
    }

    // Two bones, Bip01 and Bip01 Head, and a body object under Bip01 that carries the box mesh, so
    // compiling it should end without errors.
    static std::string HeroAsc()
    {
        return Header() + Scene() + Materials() + Object("Bip01", "", 0, 0, 40) +
               Object("Bip01 Head", "Bip01", 0, 0, 80) +
               Object("ZM_Body", "Bip01", 0, 0, 50, "\t*MATERIAL_REF 1\r\n" + BoxMesh(0, 0, 50, 3.0f));
    }

    // As the worker runs a job: its end made before the summary, the older files removed after
    // it, and a job that did not end well dropped after its last lines.
    void RunAsWorker(const std::function<void()>& job)
    {
        // Declared outside the job's lambda, so Drop and Tidy still run when a fatal report cuts
        // the job short and RunJob returns early.
        zCJobChange change;
        RunJob([&] {
            job();
            // A stopped job skips both the finish and its own summary.
            if (CheckBuildStop(1))
                return;
            // The end is made before the summary, so any line the finish writes comes before the
            // summary line.
            change.FinishBeforeTidy();
            host.ReportBuildSummary(0);
        });
        // These run after the lambda, and so after the summary; a closing line written here is
        // therefore the job's last line.
        change.Drop();
        change.Tidy();
    }

    // The expected last line of a failing job is loaded from the same resource the job uses, so
    // the test does not depend on its wording.
    static std::string ClosingLine() { return LoadResString(IDS_JOB_NOTHING_WRITTEN); }
};

} // namespace

TEST_F(ModelJobEndTest, AFailingModelJobEndsOnTheLineThatTheOlderFilesAreUnchanged)
{
    // One root object with a box mesh, which the compile refuses with the "has geometry objects
    // but no mesh" line checked below.
    const std::string noMesh =
        Header() + Scene() + Materials() + Object("Box01", "", 0, 0, 0, "\t*MATERIAL_REF 1\r\n" + BoxMesh(0, 0, 0));
    // Each row prepares the sandbox, calls one model-services entry point under the given job
    // mode, and names a fragment that some failure line must contain.
    const struct {
        const char* what;
        int mode;
        std::function<void()> setUp;  // the sources as the job finds them
        std::function<void()> run;
        const char* said;  // a line of the failure
    } cases[] = {
        {"an ASC whose geometry has no mesh", zJOB_COMPILE_MODELS,
         [&] { box.Write("DATA/ANIMS/BOX.ASC", noMesh); },
         [] {
             zSTRING name("\\DATA\\ANIMS\\BOX.ASC");
             zGetModelServices()->CompileMdl(name);
         },
         "has geometry objects but no mesh"},
        {"a missing ASC", zJOB_COMPILE_MODELS, [] {},
         [] {
             zSTRING name("\\DATA\\ANIMS\\NONE.ASC");
             zGetModelServices()->CompileMdl(name);
         },
         "NONE.ASC"},
        {"a damaged ASC", zJOB_COMPILE_MODELS, [&] { box.Write("DATA/ANIMS/BOX.ASC", "*3DSMAX_ASCIIEXPORT\r\n{{{"); },
         [] {
             zSTRING name("\\DATA\\ANIMS\\BOX.ASC");
             zGetModelServices()->CompileMdl(name);
         },
         "BOX.ASC"},
        {"a missing model script", zJOB_COMPILE_MODELS, [] {},
         [] {
             zSTRING name("\\DATA\\ANIMS\\NONE.MDS");
             zGetModelServices()->CompileModelScript(name);
         },
         "NONE"},
        {"a model script broken off in its first block", zJOB_COMPILE_MODELS,
         [&] { box.Write("DATA/ANIMS/HERO.MDS", "Model (\"Hero\")\r\n{\r\n  meshAndTree (\r\n"); },
         [] {
             zSTRING name("\\DATA\\ANIMS\\HERO.MDS");
             zGetModelServices()->CompileModelScript(name);
         },
         "HERO"},
        {"a model script whose mesh is missing", zJOB_COMPILE_MODELS,
         [&] {
             box.Write("DATA/ANIMS/HERO.MDS", "Model (\"Hero\")\r\n{\r\n  meshAndTree (\"Nobody.asc\")\r\n}\r\n");
         },
         [] {
             zSTRING name("\\DATA\\ANIMS\\HERO.MDS");
             zGetModelServices()->CompileModelScript(name);
         },
         "NOBODY"},
        {"a damaged binary model script converted", zJOB_CONVERT_MODELS,
         [&] { box.Write("DATA/ANIMS/_compiled/HERO.MSB", "damaged"); },
         [] {
             // Only this case switches to the second game; the loop puts the first game back
             // before each run, so the change never leaks into a later case.
             g_platform = zPLATFORM_SECOND_GAME;
             zSTRING name("HERO");
             zGetModelServices()->ConvertModelScript(name);
         },
         "HERO"},
        {"a damaged compiled model converted", zJOB_CONVERT_MODELS,
         [&] { box.Write("DATA/ANIMS/_compiled/BOX.MDL", "damaged"); },
         [] {
             zSTRING name("\\DATA\\ANIMS\\_compiled\\BOX.MDL");
             zGetModelServices()->ConvertMdl(name);
         },
         "BOX.MDL"},
        {"a damaged compiled model decompiled", zJOB_DECOMPILE_MODELS,
         [&] { box.Write("DATA/ANIMS/_compiled/BOX.MDL", "damaged"); },
         [] {
             zSTRING name("\\DATA\\ANIMS\\_compiled\\BOX.MDL");
             zGetModelServices()->DecompileMdl(name);
         },
         "BOX.MDL"},
        {"a missing model script decompiled", zJOB_DECOMPILE_MODELS, [] {},
         [] {
             zSTRING name("\\DATA\\ANIMS\\NONE.MDS");
             zGetModelServices()->DecompileModelScript(name);
         },
         "NONE"},
        {"a missing morph script", zJOB_COMPILE_MODELS, [] {},
         [] {
             zSTRING name("\\DATA\\ANIMS\\NONE.MMS");
             zGetModelServices()->CompileMorphMesh(name);
         },
         "NONE"},
        {"a damaged morph mesh converted", zJOB_CONVERT_MODELS,
         [&] { box.Write("DATA/ANIMS/_compiled/FACE.MMB", "damaged"); },
         [] {
             zSTRING name("FACE");
             zGetModelServices()->ConvertMorphMesh(name);
         },
         "FACE.MMB"},
        {"a damaged morph mesh decompiled", zJOB_DECOMPILE_MODELS,
         [&] { box.Write("DATA/ANIMS/_compiled/FACE.MMB", "damaged"); },
         [] {
             zSTRING name("FACE");
             zGetModelServices()->DecompileMorphMesh(name);
         },
         "FACE.MMB"},
    };
    // Matched against the second-to-last line, which must be the summary.
    const std::regex summary("[0-9]+ error\\(s\\), [0-9]+ warning\\(s\\)");
    // Older files of the kinds each job writes, which a failing job leaves as they are.
    box.Write("DATA/ANIMS/_compiled/BOX.MDL", "older model");
    box.Write("DATA/ANIMS/_compiled/HERO.MSB", "older script");
    box.Write("DATA/ANIMS/_compiled/FACE.MMB", "older morph mesh");
    const auto older = box.Tree();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same tree, and none of them sees what an earlier case wrote.
        box.Restore(older);
        c.setUp();
        // Taken after setUp, so the case's own sources count as part of what must stay unchanged.
        const auto before = box.Tree();
        g_jobMode = c.mode;
        g_platform = zPLATFORM_FIRST_GAME;
        host.Clear();
        RunAsWorker(c.run);
        const std::vector<std::string> texts = Texts();
        // Whole-tree equality: no output replaced, and no leftover file beside one.
        EXPECT_TRUE(box.Tree() == before) << FileSandbox::Differences(before, box.Tree());
        EXPECT_TRUE(HasLine(c.said)) << ::testing::PrintToString(texts);
        EXPECT_GT(host.GetErrorCount(), 0);
        // An assertion, not an expectation, so that texts[texts.size() - 2] below stays in range.
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts.back(), ClosingLine()) << ::testing::PrintToString(texts);
        EXPECT_TRUE(std::regex_match(texts[texts.size() - 2], summary)) << ::testing::PrintToString(texts);
    }

    // Ended well, the job's files take their places and nothing more is said after its summary.
    box.Restore(older);
    g_jobMode = zJOB_COMPILE_MODELS;
    host.Clear();
    RunAsWorker([] {
        zSTRING name("\\DATA\\ANIMS\\HERO.ASC");
        zGetModelServices()->CompileMdl(name);
    });
    // The well-ended compile writes the lower-case ".mdl" name.
    EXPECT_TRUE(box.Exists("DATA/ANIMS/_compiled/HERO.mdl"));
    // No closing line after the summary: the summary with zero counts is the job's last line.
    EXPECT_EQ(Texts().back(), "0 error(s), 0 warning(s)") << ::testing::PrintToString(Texts());
}
