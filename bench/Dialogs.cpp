// The dialog system's two costs. Building its dialogs from the sample disc's
// dialogs.xml (the 224 dialogs with their cues and localized texts, the
// constructor's work without the portraits) beside the XML reader's parse of
// the same file alone: within 2 times. Starting one
// dialog of a single 600-character cue in a box of four lines (copy, parameter
// substitution, wrapping into pages) beside one width measurement of the
// whole text: within 3 times. Both pairs run in the same program run.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Game/Character/DialogSystem.h"
#include "Game/Text/GameText.h"
#include "Library/Base/Singleton.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Text/TextDisplay.h"
#include "Library/Text/TextManager.h"
#include "Library/Xml/XmlNode.h"
#include "Library/Xml/XmlParser.h"
#include "tests/support/TempDisc.h"
#include "tests/support/TestFont.h"

namespace {

constexpr int CUE_LENGTH = 600;

void StartGame(const std::string& discRoot) {
    HostReset();
    HostSetReportEcho(false);
    ReleaseSingletons();
    HostGetConfig().discRoot = discRoot;
    FileSystem* files = FileSystem::Instance();
    files->Init();
    files->SetShortcut("<PP>", "wii");
    files->SetShortcut("<CP>", "common");
    GraphicsManager::Instance()->Init(nullptr);
    TextManager::Instance()->Init(LANGUAGE_ENGLISH);
    DialogSystem::Settings::Instance()->Init();
}

void StopGame() {
    DialogSystem::Settings::Instance()->Exit();
    ReleaseSingletons();
    HostReset();
}

struct SampleDialogs {
    SampleDialogs() { StartGame(ZORVELLO_SAMPLE_DISC); }
    ~SampleDialogs() { StopGame(); }
};

void BM_DialogSystemBuild(benchmark::State& state) {
    SampleDialogs sample;
    for (auto _ : state) {
        DialogSystem::DialogInternal dialogs[Dialog::ID_COUNT];
        DialogSystem::LoadDialogs(dialogs);
        DialogSystem::FillLocalizedText(dialogs);
        benchmark::DoNotOptimize(dialogs[Dialog::ID_DYING_ANIMAL].firstCue);
    }
}
BENCHMARK(BM_DialogSystemBuild);

void BM_DialogsXmlParse(benchmark::State& state) {
    SampleDialogs sample;
    for (auto _ : state) {
        XmlParser parser;
        XmlNode* root = parser.ParseFile(DialogSystem::DIALOGS_PATH);
        benchmark::DoNotOptimize(root);
        delete root;
    }
}
BENCHMARK(BM_DialogsXmlParse);

// Words of two to nine letters, to CUE_LENGTH characters.
std::string LongCue() {
    std::string text;
    for (int word = 0; static_cast<int>(text.size()) < CUE_LENGTH; ++word) {
        if (!text.empty()) {
            text += ' ';
        }
        text.append(static_cast<size_t>(2 + word * 7 % 8), static_cast<char>('a' + word % 26));
    }
    text.resize(CUE_LENGTH);
    return text;
}

struct LongDialog {
    LongDialog() : text(LongCue()) {
        disc.Write("common/dialogs.xml",
                   "<Dialogs><Dialog id=\"dyingAnimal\"><Cue text=\"5000\" character=\"varnhollow\"/></Dialog></Dialogs>");
        disc.Write("common/text_english.csv", "5000;" + text + "\r\n");
        StartGame(disc.Root());
        font.reset(TestFont::Create(16.0f));
        TextDisplay::Instance()->Init();
        TextDisplay::Instance()->AddFont("normal", font.get());
        TextDisplay::Instance()->SetFont("normal");
        DialogSystem::Settings::Instance()->dialogText->size = Vector2(370.0f, 4.0f * 16.0f);
        dialogs = std::make_unique<DialogSystem>();
    }
    ~LongDialog() {
        dialogs.reset();
        TextDisplay::Instance()->DropFont("normal");
        StopGame();
    }

    TempDisc disc;
    std::string text;
    std::unique_ptr<Font> font;
    std::unique_ptr<DialogSystem> dialogs;
};

void BM_DialogPlayLongCue(benchmark::State& state) {
    LongDialog dialog;
    ParamString::Param animal("%animal", "seal");
    for (auto _ : state) {
        dialog.dialogs->Play(Dialog::ID_DYING_ANIMAL, {&animal});
        benchmark::DoNotOptimize(dialog.dialogs->GetPlayingDialog());
    }
    int pages = 0;
    for (const DialogSystem::Cue* cue = dialog.dialogs->GetPlayingDialog()->firstCue; cue; cue = cue->next) {
        ++pages;
    }
    state.counters["pages"] = pages;
    state.SetItemsProcessed(state.iterations() * CUE_LENGTH);
}
BENCHMARK(BM_DialogPlayLongCue);

void BM_DialogMeasureLongCue(benchmark::State& state) {
    LongDialog dialog;
    const TextDisplay* display = TextDisplay::Instance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(display->GetTextWidth(dialog.text.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * CUE_LENGTH);
}
BENCHMARK(BM_DialogMeasureLongCue);

}  // namespace
