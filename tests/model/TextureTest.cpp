// Textures: names, the ".TEX" header and its mip reduction, the default fall-back,
// the renderer's formats and the resource manager's cache.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "ErrorBoxCatcher.h"
#include "ModelFixture.h"
#include "zCTexture.h"
#include "zCTextureFileFormat.h"

namespace {

// Records what a reader hands over.
class InfoTarget : public zCTextureExchange {
public:
    // Lock returns lockResult, so a test can make the target refuse being locked.
    int Lock(int) override { return lockResult; }
    int Unlock() override { return 1; }
    // Keeps a copy of the last info handed over and counts the calls, so a test can check that a
    // refused header delivered nothing.
    int SetInfo(const zTTextureInfo& given) override
    {
        info = given;
        ++setCount;
        return 1;
    }
    void* GetPalette() override { return nullptr; }
    int GetMipBuffer(int, void*&, int&) override { return 0; }
    zTTextureInfo GetInfo() override { return info; }
    int HasAlpha() override { return 0; }

    zTTextureInfo info;
    int setCount = 0;
    int lockResult = 1;
};

// The header is nine 32-bit words, 36 bytes: a first word of 0, a second word that must be 0, the
// format, the size, the mip count, the reference size, and an average colour that the reader turns
// into zCOLOR(0x80, 0x80, 0x80, 0xFF).
std::string Header(int format, int width, int height, int mips, int refWidth, int refHeight, std::uint32_t second = 0)
{
    return U32(0) + U32(second) + U32(format) + U32(width) + U32(height) + U32(mips) + U32(refWidth) +
           U32(refHeight) + U32(0xFF808080u);
}

class TextureTest : public ModelFixture {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        zCTexture::s_loadCounter = 1;  // not the first load: no detail shift
    }
};

} // namespace

TEST(TexFileFormat, MipLevelsAreReducedToTheReferenceSize)
{
    struct Case {
        const char* what;
        int width, height, refWidth, refHeight, mips, detailShift, maxSize;
        int expectWidth, expectHeight, expectMips;
    };
    // Each halving of the size drops one mip level: 4096 reduced to 1024 is two halvings, so 13
    // becomes 11. A detail shift of 1 doubles the 1024 limit to 2048, and a maxSize of 2048 caps a
    // 4096 reference. A single mip level cannot be halved, so 4096 stays. A limit of 1 halves 8
    // three times, and 4 mips become 1. When the width exceeds its limit, both sides halve
    // together: 4096x512 becomes 1024x128.
    const Case cases[] = {
        {"reduced to the reference", 4096, 4096, 1024, 1024, 13, 0, 2048, 1024, 1024, 11},
        {"kept at the reference", 256, 256, 256, 256, 9, 0, 2048, 256, 256, 9},
        {"detail shift doubles the limit", 2048, 2048, 1024, 1024, 12, 1, 2048, 2048, 2048, 12},
        {"capped by maxSize", 4096, 4096, 4096, 4096, 13, 0, 2048, 2048, 2048, 12},
        {"one level stays", 4096, 4096, 16, 16, 1, 0, 2048, 4096, 4096, 1},
        {"negative limit counts as 1", 8, 8, -5, -5, 4, 0, 2048, 1, 1, 1},
        {"one side above its limit is enough", 4096, 512, 1024, 512, 13, 0, 2048, 1024, 128, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zCTextureFileFormatInternal reader;
        reader.detailShift = c.detailShift;
        reader.maxSize = c.maxSize;
        InfoTarget target;
        const std::string header = Header(zTEX_FORMAT_RGB_565, c.width, c.height, c.mips, c.refWidth, c.refHeight);
        ASSERT_EQ(reader.ReadFromHeader(reinterpret_cast<const unsigned char*>(header.data()),
                                        static_cast<long>(header.size()), &target),
                  1);
        EXPECT_EQ(target.info.width, c.expectWidth);
        EXPECT_EQ(target.info.height, c.expectHeight);
        EXPECT_EQ(target.info.mipCount, c.expectMips);
        EXPECT_EQ(target.info.averageColor, zCOLOR(0x80, 0x80, 0x80, 0xFF));
    }
}

TEST(TexFileFormat, DamagedHeadersAreRefused)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"second word not 0", Header(0, 8, 8, 1, 8, 8, 1)},
        {"short", Header(0, 8, 8, 1, 8, 8).substr(0, 35)},
        {"format outside the table", Header(13, 8, 8, 1, 8, 8)},
        {"negative size", Header(0, -8, 8, 1, 8, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zCTextureFileFormatInternal reader;
        InfoTarget target;
        EXPECT_EQ(reader.ReadFromHeader(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                        static_cast<long>(c.bytes.size()), &target),
                  0);
        // A refused header never reaches SetInfo.
        EXPECT_EQ(target.setCount, 0);
    }
    zCTextureFileFormatInternal reader;
    const std::string good = Header(0, 8, 8, 1, 8, 8);
    // Even a good header is refused when there is no target to receive it, or when the target
    // refuses the lock.
    EXPECT_EQ(reader.ReadFromHeader(reinterpret_cast<const unsigned char*>(good.data()), 36, nullptr), 0);
    InfoTarget refusing;
    refusing.lockResult = 0;
    EXPECT_EQ(reader.ReadFromHeader(reinterpret_cast<const unsigned char*>(good.data()), 36, &refusing), 0);
}

TEST_F(TextureTest, NamesShareOneTexture)
{
    // Case, folder and extension are ignored when names are compared; all three calls give one
    // texture whose name is upper-cased with ".TGA", and each call adds one reference.
    zCTexture* a = zCTexture::Load("stone01.tga", 0);
    zCTexture* b = zCTexture::Load("STONE01", 0);
    zCTexture* c = zCTexture::Load("\\some\\folder\\Stone01.bmp", 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(a->GetObjectName(), "STONE01.TGA");
    EXPECT_EQ(a->GetRefCtr(), 3);
    EXPECT_EQ(zCTexture::Load("", 0), nullptr);
    // The compiled name is the upper-cased base name with "-C.TEX", inside the textures'
    // "_compiled" folder.
    EXPECT_EQ(zCTexture::GetCompiledName("wall_8bit.tga"), "\\DATA\\Textures\\_compiled\\WALL_8BIT-C.TEX");
    c->Release();
    b->Release();
    a->Release();
}

TEST_F(TextureTest, CompiledFileIsReadOnFirstUse)
{
    WriteTex("WALL_8BIT-C.TEX", zTEX_FORMAT_ARGB_1555, 256, 128, 9, 256, 128, 0xFF302010u);
    zCTexture* texture = zCTexture::Load("wall_8bit.tga", 0);
    ASSERT_NE(texture, nullptr);
    // Load only creates the texture; the file is read when the info is first asked for, and that
    // caches the texture in.
    EXPECT_EQ(texture->GetCacheState(), zRES_CACHED_OUT);
    const zTTextureInfo info = static_cast<zCTextureExchange*>(texture)->GetInfo();
    EXPECT_EQ(texture->GetCacheState(), zRES_CACHED_IN);
    EXPECT_EQ(info.width, 256);
    EXPECT_EQ(info.height, 128);
    EXPECT_EQ(info.averageColor, zCOLOR(0x30, 0x20, 0x10, 0xFF));
    EXPECT_TRUE(texture->texFlags & zTEX_FLAG_ALPHA);  // 1555 has an alpha bit
    // The manager holds a reference while the texture is cached in.
    EXPECT_EQ(texture->GetRefCtr(), 2);
    // Any logged line fails the test, because a good compiled file loads silently.
    for (const std::string& line : Texts())
        ADD_FAILURE() << line;
    texture->Release();
}

TEST_F(TextureTest, CompiledFileWithoutSizeIsRefusedWithAWarning)
{
    WriteTex("FLAT-C.TEX", zTEX_FORMAT_ARGB_1555, 256, 0, 1, 256, 0);
    zCTexture* texture = zCTexture::Load("FLAT", 0);
    ASSERT_NE(texture, nullptr);
    const zTTextureInfo info = static_cast<zCTextureExchange*>(texture)->GetInfo();
    EXPECT_EQ(info.height, 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Warning: CacheIn: texture has no size....abort action!!!"});
    // The load stops there: the format's alpha bit is not taken over.
    EXPECT_FALSE(texture->texFlags & zTEX_FLAG_ALPHA);
    texture->Release();
}

TEST_F(TextureTest, FirstLoadKeepsTwiceTheReferenceSize)
{
    WriteTex("BIG-C.TEX", zTEX_FORMAT_RGB_565, 2048, 2048, 12, 1024, 1024);
    WriteTex("BIG2-C.TEX", zTEX_FORMAT_RGB_565, 2048, 2048, 12, 1024, 1024);
    zCTexture::s_loadCounter = 0;
    // Counter 0 marks the first load, which keeps twice the reference size as a detail shift
    // would; the load after it is reduced to the 1024 reference.
    zCTexture* first = zCTexture::Load("BIG", 0);
    zCTexture* later = zCTexture::Load("BIG2", 0);
    EXPECT_EQ(static_cast<zCTextureExchange*>(first)->GetInfo().width, 2048);
    EXPECT_EQ(static_cast<zCTextureExchange*>(later)->GetInfo().width, 1024);
    later->Release();
    first->Release();
}

TEST_F(TextureTest, MissingTextureFallsBackToTheDefault)
{
    WriteTex("DEFAULT-C.TEX", zTEX_FORMAT_RGB_565, 32, 32, 6, 32, 32);
    // With no file for the name, the texture is still returned and "DEFAULT-C.TEX" is read in its
    // place, with one warning.
    zCTexture* texture = zCTexture::Load("NOWHERE.TGA", 0);
    const zTTextureInfo info = static_cast<zCTextureExchange*>(texture)->GetInfo();
    EXPECT_EQ(info.width, 32);
    EXPECT_TRUE(HasLine("Warning: Texture not found 'NOWHERE.TGA', using default-texture"));
    EXPECT_EQ(host.GetWarningCount(), 1);
    texture->Release();
}

TEST_F(TextureTest, AnimatedNameLinksItsFramesPerChannel)
{
    // Channel A counts 3 frames, B 2; one frame is a source texture only, one is missing.
    for (const char* frame : {"A0_B0", "A1_B0", "A2_B0", "A0_B1"})
        WriteTex(std::string("WATER_") + frame + "-C.TEX", zTEX_FORMAT_RGB_565, 8, 8, 1, 8, 8);
    // A1_B1 exists only as a source ".tga" in a subfolder; A2_B1 has no file at all.
    box.Write("DATA/Textures/Sea/water_a1_b1.tga", "");
    WriteTex("DEFAULT-C.TEX", zTEX_FORMAT_RGB_565, 32, 32, 1, 32, 32);

    zCTexture* first = zCTexture::Load("Water_A0_B0.tga", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetObjectName(), "WATER_A0_B0.TGA");
    EXPECT_TRUE(first->texFlags & zTEX_FLAG_ANI_FIRST);
    // aniFrames holds the frame count per channel: A0 to A2 gives 3, B0 to B1 gives 2, and the
    // unused third channel 0.
    EXPECT_EQ(std::vector<int>(std::begin(first->aniFrames), std::end(first->aniFrames)), (std::vector<int>{3, 2, 0}));
    // The frames along one channel, each channel's row and column linked both ways.
    auto name = [](const zCTexture* t) { return t ? std::string(t->GetObjectName()) : std::string("-"); };
    const zCTexture* a1 = first->aniNext[0];
    EXPECT_EQ(name(a1), "WATER_A1_B0.TGA");
    EXPECT_EQ(name(a1->aniNext[0]), "WATER_A2_B0.TGA");
    EXPECT_EQ(name(a1->aniNext[0]->aniNext[0]), "-");
    EXPECT_EQ(name(a1->aniNext[1]), "WATER_A1_B1.TGA");
    EXPECT_EQ(name(a1->aniNext[0]->aniNext[1]), "WATER_A2_B1.TGA");
    EXPECT_EQ(name(first->aniNext[1]->aniNext[0]), "WATER_A1_B1.TGA");
    EXPECT_EQ(a1->aniPrev[0], first);
    EXPECT_EQ(a1->aniNext[1]->aniPrev[1], a1);
    EXPECT_EQ(name(first->aniPrev[0]) + name(first->aniPrev[1]) + name(first->aniNext[2]), "---");
    EXPECT_FALSE(a1->texFlags & zTEX_FLAG_ANI_FIRST);

    // Any name of the animation, a frame's or one beyond its frames, gives the first frame.
    zCTexture* found = zCTexture::Load("WATER_A1_B1", 0);
    zCTexture* absent = zCTexture::Load("WATER_A7_B0", 0);
    EXPECT_EQ(found, first);
    EXPECT_EQ(absent, first);
    EXPECT_EQ(first->GetRefCtr(), 3);

    // The missing frame takes the default texture when it is used.
    zCTexture* missing = a1->aniNext[0]->aniNext[1];
    EXPECT_EQ(static_cast<zCTextureExchange*>(missing)->GetInfo().width, 32);
    EXPECT_TRUE(HasLine("Warning: Texture not found 'WATER_A2_B1.TGA', using default-texture"));
    EXPECT_EQ(host.GetWarningCount(), 1);

    // The frames live as long as the first frame.
    g_resourceManager->CacheOutAll(nullptr);
    found->Release();
    absent->Release();
    first->Release();
    for (const char* frame : {"WATER_A0_B0.TGA", "WATER_A1_B0.TGA", "WATER_A2_B1.TGA"})
        EXPECT_EQ(zCTexture::classDef.SearchHashTable(frame), nullptr) << frame;
}

TEST_F(TextureTest, NamesWithoutAnimationAreOneTexture)
{
    const struct {
        const char* name;
        const char* file;      // a compiled file written for it
        const char* loaded;    // the object name of what Load gives
        bool animated;
    } cases[] = {
        {"SKY_A0", "SKY_A0", "SKY_A0.TGA", true},
        {"A_B_C_D_E0", "A_B_C_D_E0", "A_B_C_D_E0.TGA", true},
        // A plain word after a channel word (neither left out nor taken into the base name),
        // six words, a digit first, no frame file.
        {"SKY_A0_NIGHT", "SKY_A0", "SKY_A0_NIGHT.TGA", false},
        {"SKY_A0_NIGHT", "SKY_NIGHT_A0", "SKY_A0_NIGHT.TGA", false},
        {"A_B_C_D_E_F0", "A_B_C_D_E_F0", "A_B_C_D_E_F0.TGA", false},
        {"ROCK_0A", "ROCK_0A", "ROCK_0A.TGA", false},
        {"HUM_BODY_V0_C0", "HUM_BODY_V1_C0", "HUM_BODY_V0_C0.TGA", false},
        // More than three channels: a warning, and the first three are used.
        {"FIRE_A0_B0_C0_D0", "FIRE_A0_B0_C0", "FIRE_A0_B0_C0.TGA", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.Clear();
        // Only the file named in the case exists, so the missing first frame decides that
        // "HUM_BODY_V0_C0" loads as a plain texture.
        WriteTex(std::string(c.file) + "-C.TEX", zTEX_FORMAT_RGB_565, 8, 8, 1, 8, 8);
        zCTexture* texture = zCTexture::Load(c.name, 0);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetObjectName(), c.loaded);
        EXPECT_EQ((texture->texFlags & zTEX_FLAG_ANI_FIRST) != 0, c.animated);
        // Only the four-channel name warns, and it loads under the name without its fourth
        // channel.
        EXPECT_EQ(HasLine("Warning: TEX: numTextureChannels > 3, file: FIRE_A0_B0_C0_D0"),
                  std::string(c.name) == "FIRE_A0_B0_C0_D0");
        texture->Release();
    }
}

TEST_F(TextureTest, MissingDefaultIsFatal)
{
    // No "DEFAULT-C.TEX" is written, so using the texture has nothing to fall back to; the failure
    // ends the job, which RunJob reports as false.
    zCTexture* texture = zCTexture::Load("DEFAULT.TGA", 0);
    EXPECT_FALSE(RunJob([texture] { static_cast<zCTextureExchange*>(texture)->GetInfo(); }));
    EXPECT_TRUE(HasLine("Default Texture 'DEFAULT.TGA' not found!"));
    texture->Release();
}

TEST_F(TextureTest, RendererFormatsAndTheFallbackChain)
{
    // DXT1 is supported, though not in hardware; ARGB 8888 is not supported, so its file has to go
    // down the fallback chain.
    EXPECT_EQ(renderer.SupportsTextureFormat(zTEX_FORMAT_DXT1), 1);
    EXPECT_EQ(renderer.SupportsTextureFormatHardware(zTEX_FORMAT_DXT1), 0);
    EXPECT_EQ(renderer.SupportsTextureFormat(zTEX_FORMAT_ARGB_8888), 0);
    // Format 0 goes 0, 1, 2, 3, 7: accepted, and its alpha bits are kept.
    WriteTex("RGBA-C.TEX", zTEX_FORMAT_ARGB_8888, 16, 16, 5, 16, 16);
    zCTexture* texture = zCTexture::Load("RGBA", 0);
    EXPECT_EQ(static_cast<zCTextureExchange*>(texture)->GetInfo().width, 16);
    EXPECT_TRUE(texture->texFlags & zTEX_FLAG_ALPHA);
    for (const std::string& line : Texts())
        ADD_FAILURE() << line;
    texture->Release();
}

TEST_F(TextureTest, AlphaFlagFollowsTheFormatsAlphaBits)
{
    const struct {
        int format;
        bool alpha;
    } cases[] = {{zTEX_FORMAT_DXT5, true}, {zTEX_FORMAT_RGB_565, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        WriteTex("FORMAT" + std::to_string(c.format) + "-C.TEX", c.format, 8, 8, 1, 8, 8);
        zCTexture* texture = zCTexture::Load("FORMAT" + std::to_string(c.format), 0);
        EXPECT_EQ(static_cast<zCTextureExchange*>(texture)->GetInfo().width, 8);
        // DXT5 carries alpha bits and sets the flag; RGB 565 has none.
        EXPECT_EQ((texture->texFlags & zTEX_FLAG_ALPHA) != 0, c.alpha);
        texture->Release();
    }
    for (const std::string& line : Texts())
        ADD_FAILURE() << line;
}

TEST_F(TextureTest, DataSizeAndCacheSettings)
{
    WriteTex("SIZE-C.TEX", zTEX_FORMAT_RGB_565, 4, 2, 3, 4, 2);
    zCTexture* texture = zCTexture::Load("SIZE", 0);
    static_cast<zCTextureExchange*>(texture)->GetInfo();
    // 4x2 + 2x1 + 1x1 pixels of 2 bytes.
    EXPECT_EQ(texture->GetDataSize(), 22);
    int time = 0;
    int bytes = 0;
    texture->GetCacheSettings(time, bytes);
    // These are the manager's cache settings for the texture class, passed through unchanged.
    EXPECT_EQ(time, 240000);
    EXPECT_EQ(bytes, 44000000);
    ASSERT_FALSE(manager->GetClassEntries().empty());
    // The manager's entry for the class adds up the size of what is cached in.
    EXPECT_EQ(manager->GetClassEntries()[0].totalSize, 22);
    texture->Release();
}

TEST_F(TextureTest, CacheInAndOut)
{
    WriteTex("A-C.TEX", zTEX_FORMAT_RGB_565, 8, 8, 1, 8, 8);
    WriteTex("B-C.TEX", zTEX_FORMAT_RGB_565, 8, 8, 1, 8, 8);
    zCTexture* a = zCTexture::Load("A", 0);
    zCTexture* b = zCTexture::Load("B", 0);
    // Caching in takes a reference for the manager; -1.0f asks for an immediate load.
    EXPECT_EQ(manager->CacheIn(a, -1.0f), zRES_CACHED_IN);
    EXPECT_EQ(a->GetRefCtr(), 2);
    // A second cache-in changes nothing.
    EXPECT_EQ(manager->CacheIn(a, -1.0f), zRES_CACHED_IN);
    EXPECT_EQ(a->GetRefCtr(), 2);
    manager->CacheIn(b, -1.0f);
    // A texture marked to stay cached survives CacheOutAll with its reference; the unmarked one
    // loses its reference.
    b->SetKeepCached(true);
    manager->CacheOutAll(nullptr);
    EXPECT_EQ(a->GetCacheState(), zRES_CACHED_OUT);
    EXPECT_EQ(a->GetRefCtr(), 1);
    EXPECT_EQ(b->GetCacheState(), zRES_CACHED_IN);
    b->SetKeepCached(false);

    // The manager's reference is the last one: caching out destroys the texture.
    const int living = zCTexture::classDef.GetNumLivingObjects();
    // After CacheOutAll the caller's reference is the only one left, so this Release destroys a.
    a->Release();
    EXPECT_EQ(zCTexture::classDef.GetNumLivingObjects(), living - 1);
    b->Release();
    // b is still cached in, so the manager holds the one reference left.
    EXPECT_EQ(b->GetRefCtr(), 1);
    const int before = zCTexture::classDef.GetNumLivingObjects();
    manager->CacheOut(b);
    EXPECT_EQ(zCTexture::classDef.GetNumLivingObjects(), before - 1);
}

TEST_F(TextureTest, UnnamedResourceIsNotCached)
{
    zCTexture* texture = renderer.CreateTexture();
    // A texture without a name cannot be cached: CacheIn returns -1 and takes no reference.
    EXPECT_EQ(manager->CacheIn(texture, -1.0f), -1);
    EXPECT_EQ(texture->GetRefCtr(), 1);
    texture->Release();
}

TEST_F(TextureTest, QueuedCacheInIsNotAvailable)
{
    ErrorBoxCatcher catcher;
    zCTexture* texture = zCTexture::Load("Q", 0);
    // A priority other than -1 asks for a queued load, which shows an error box; the catcher turns
    // the box into an exception, and the texture stays cached out.
    EXPECT_THROW(manager->CacheIn(texture, 0.0f), ErrorBoxShown);
    EXPECT_EQ(texture->GetCacheState(), zRES_CACHED_OUT);
    // The stub ends the process in the program; here the manager's reference is left.
    texture->Release();
    texture->Release();
}

TEST_F(TextureTest, WorkerThreadServesImmediateCacheIns)
{
    WriteTex("T-C.TEX", zTEX_FORMAT_RGB_565, 8, 8, 1, 8, 8);
    manager->SetThreadingEnabled(1);
    zCTexture* texture = zCTexture::Load("T", 0);
    // With threading on, an immediate cache-in still finishes before returning, and the worker
    // thread is running afterwards. The thread is ended before the texture is released.
    EXPECT_EQ(manager->CacheIn(texture, -1.0f), zRES_CACHED_IN);
    EXPECT_TRUE(manager->IsThreadRunning());
    manager->EndThread();
    texture->Release();
}
