// SPDX-License-Identifier: Apache-2.0
// The whole road of one frame during playback, past the file read: PresentFrame (page lock,
// lock, conversion, unlock, blit onto the hidden page), DrawInfoLine on the hidden page and
// FlipPages, whose flip paints the new visible page onto the window scaled to the screen.
// The screen is a 1920 x 1080 offscreen one, the display mode the player's own choice
// (800 x 600 for CIF; 32 bits unless the 24-bit variant is asked for), or the screen's own for
// the 3840 x 2160 pair, fitted or at a true zoom and panned. Figures in ms per frame; every
// frame differs from the one before.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/display/ddraw.h"
#include "platform/testing/display_seam.h"
#include "platform/testing/window_seam.h"
#include "platform/user/window.h"
#include "player/player_state.h"
#include "player/release_player.h"
#include "render/placement.h"
#include "render/present.h"
#include "sequence/sequence_files.h"

namespace {

// The screen is chosen through the environment, read when the application is created: this
// must come before anything else in the process opens it.
bool OpenWideScreen() {
    static const bool chosen = [] {
        char path[] = "/tmp/tovelix-bench-screen-XXXXXX";
        const int file = mkstemp(path);
        if (file < 0) {
            return false;
        }
        const std::string config = R"({"screens": [{"name": "bench", "x": 0, "y": 0,
            "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        const bool written =
            write(file, config.data(), config.size()) == static_cast<ssize_t>(config.size());
        close(file);
        setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + path).c_str(), 1);
        const bool opened = written && platform::testing::OpenApplication();
        unlink(path);  // read by now
        return opened;
    }();
    return chosen && GetSystemMetrics(SM_CXSCREEN) == 1920;
}

// Two different frames of noise per sequence, shown turn by turn: every flip changes every
// pixel of the picture, as playback does (an unchanged picture would cost far less).
struct Frames {
    std::vector<BYTE> planes[2][2][3];  // [frame][sequence][luma, first, second chroma]

    // Samples of `depth` bits: bytes, or little-endian words above 8 bits.
    Frames(int width, int height, uint32_t depth) {
        std::mt19937 random(1);
        const size_t bytes = depth > 8 ? 2 : 1;
        const size_t chroma = static_cast<size_t>((width + 1) / 2) * ((height + 1) / 2) * bytes;
        for (auto& frame : planes) {
            for (auto& sequence : frame) {
                sequence[0].resize(static_cast<size_t>(width) * height * bytes);
                sequence[1].resize(chroma);
                sequence[2].resize(chroma);
                for (auto& plane : sequence) {
                    for (size_t i = 0; i < plane.size(); ++i) {
                        // The high byte of a word keeps within the depth.
                        const bool high = bytes == 2 && i % 2 == 1;
                        plane[i] =
                            static_cast<BYTE>(random() & (high ? (1u << (depth - 8)) - 1 : 0xFFu));
                    }
                }
            }
        }
    }

    // The plane buffers point at frame `which`; the player's own buffers are kept aside.
    void Load(int which) {
        for (int s = 0; s < player.sequenceCount; ++s) {
            player.slots[s].lumaPlane = planes[which][s][0].data();
            player.slots[s].chromaPlane1 = planes[which][s][1].data();
            player.slots[s].chromaPlane2 = planes[which][s][2].data();
        }
    }
};

// The display and the player as the start sets them up, for one picture size and mode.
struct Setup {
    int32_t sequences;
    DisplayScale scale;
    DWORD bits;
    uint16_t width = 352;  // the picture of one sequence
    uint16_t height = 288;
    DWORD modeWidth = 800;
    DWORD modeHeight = 600;
    PairView view = PairSideBySide;
    uint32_t depth = 8;
    ColourMatrix matrix = ColourMatrix::Classic;  // limited range
};

HWND StartDisplay(const Setup& setup) {
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "FramePathBench";
        return RegisterClassA(&windowClass) != 0;
    }();
    if (!registered) {
        return nullptr;
    }
    player = PlayerState{};
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "FramePathBench", "Windows Tovelix", WS_POPUP, 0,
                                  0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                  nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);

    player.slots[0].format = SequenceFormat{setup.width, setup.height, LayoutPlanar, setup.depth};
    player.slots[1].format = player.slots[0].format;
    player.movieType = MovieTypeOf(player.slots[0].format);
    player.sequenceCount = setup.sequences;
    player.fittedScaleKeys = setup.modeWidth == 800 ? TRUE : FALSE;
    SetGeometry();
    AllocatePlanes();
    player.frameCount = 300;
    player.loadedFrame = 1;
    player.viewMode = ModeNormal;
    player.displayScale = setup.scale;
    player.pairView = setup.view;
    player.colourMatrix = setup.matrix;
    player.infoLineOn = TRUE;
    player.timerRunning = TRUE;
    player.framesPerSecond = 100;

    platform::testing::ResetDisplaySeam();
    if (setup.bits == 24) {
        platform::testing::AcceptDisplayModes({{setup.modeWidth, setup.modeHeight, 24}});
    }
    DirectDrawCreate(nullptr, &player.directDraw, nullptr);
    player.directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    if (player.directDraw->SetDisplayMode(setup.modeWidth, setup.modeHeight, setup.bits) != DD_OK) {
        return nullptr;
    }
    player.use32Bpp = setup.bits == 32;
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    player.directDraw->CreateSurface(&desc, &player.primarySurface, nullptr);
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    player.primarySurface->GetAttachedSurface(&caps, &player.backSurface);
    DDSURFACEDESC frame{};
    frame.dwSize = sizeof(frame);
    frame.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    frame.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    frame.dwWidth = static_cast<DWORD>(setup.sequences) * player.frameWidth;
    frame.dwHeight = player.frameHeight;
    player.directDraw->CreateSurface(&frame, &player.frameSurface, nullptr);
    player.frameSurface->QueryInterface(IID_IDirectDrawSurface2,
                                        reinterpret_cast<void**>(&player.frameSurface2));
    // Both pages blackened once, as a change of scale does.
    ClearBackBuffer(window);
    FlipPages();
    ClearBackBuffer(window);
    return window;
}

// Presents frame after frame, as playback does, until the benchmark has its figure.
void RunFramePath(benchmark::State& state, const Setup& setup, const Placement& placement) {
    if (!OpenWideScreen()) {
        state.SkipWithError("no offscreen screen of 1920 x 1080");
        return;
    }
    HWND window = StartDisplay(setup);
    if (window == nullptr) {
        state.SkipWithError("display set-up failed");
        return;
    }
    player.placement = placement;
    // Made once a size, and kept for the run.
    static std::map<std::tuple<int, int, uint32_t>, std::unique_ptr<Frames>> made;
    std::unique_ptr<Frames>& kept = made[{setup.width, setup.height, setup.depth}];
    if (kept == nullptr) {
        kept = std::make_unique<Frames>(setup.width, setup.height, setup.depth);
    }
    Frames& frames = *kept;
    SequenceSlot owned[2] = {player.slots[0], player.slots[1]};
    int which = 0;
    for (auto _ : state) {
        frames.Load(which);
        which = 1 - which;
        PresentFrame(window);
        DrawInfoLine(TRUE);
        FlipPages();
        benchmark::DoNotOptimize(player.shownFrame);
        ++player.loadedFrame;
    }
    player.slots[0] = owned[0];
    player.slots[1] = owned[1];
    ReleasePlayer();
    DestroyWindow(window);
    player = PlayerState{};
}

// Arguments: sequences, scale (its character), bits per pixel.
void BM_FramePath(benchmark::State& state) {
    RunFramePath(
        state,
        Setup{static_cast<int32_t>(state.range(0)), static_cast<DisplayScale>(state.range(1)),
              static_cast<DWORD>(state.range(2))},
        Placement{});
}

// A 3840 x 2160 pair (7680 x 2160 side by side) in the screen's own mode, 1920 x 1080 at 32
// bits: fitted (F5), against the part of it the screen holds at a true zoom, panned away from
// the centre. Arguments: the zoom (0: fit); from 32x the sample values are drawn too.
void BM_UhdPairFramePath(benchmark::State& state) {
    const auto zoom = static_cast<int32_t>(state.range(0));
    const Placement placement =
        zoom == 0 ? Placement{Placement::kZoomFit, 0, 0} : Placement{zoom, -1234, 321};
    RunFramePath(state, Setup{2, Scale1x, 32, 3840, 2160, 1920, 1080}, placement);
}

// The pairs and the single of the playback benchmark, fitted in the screen's own mode, 1920 x
// 1080 at 32 bits: a 1080p pair, a 2160p 10-bit pair, a 2160p single. Arguments: the size of
// one sequence (its height), the depth, the sequences, the matrix (0 classic; 709: BT.709
// limited, what files named for their size are shown with).
void BM_FittedFramePath(benchmark::State& state) {
    const auto height = static_cast<uint16_t>(state.range(0));
    Setup setup{static_cast<int32_t>(state.range(2)),
                Scale1x,
                32,
                static_cast<uint16_t>(height * 16 / 9),
                height,
                1920,
                1080};
    setup.depth = static_cast<uint32_t>(state.range(1));
    setup.matrix = state.range(3) == 709 ? ColourMatrix::Bt709 : ColourMatrix::Classic;
    RunFramePath(state, setup, Placement{Placement::kZoomFit, 0, 0});
}

// A 1920 x 1080 pair in the screen's own mode, 1920 x 1080 at 32 bits, at a true zoom, centred:
// side by side against one sequence alone (A or B blink between two such) and the wipe, whose
// line stands in the middle. Arguments: the view (render_state.h's PairView), the zoom.
void BM_HdPairViewFramePath(benchmark::State& state) {
    Setup setup{2, Scale1x, 32, 1920, 1080, 1920, 1080};
    setup.view = static_cast<PairView>(state.range(0));
    RunFramePath(state, setup, Placement{static_cast<int32_t>(state.range(1)), 0, 0});
}

void FramePathCases(benchmark::internal::Benchmark* bench) {
    for (const int bits : {32, 24}) {
        for (const int sequences : {1, 2}) {
            for (const char scale : {'1', '4', 'f'}) {
                bench->Args({sequences, scale, bits});
            }
        }
    }
}

BENCHMARK(BM_FramePath)
    ->Apply(FramePathCases)
    ->ArgNames({"sequences", "scale", "bits"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_HdPairViewFramePath)
    ->ArgNames({"view", "zoom"})
    ->ArgsProduct({{PairSideBySide, PairSecondAlone, PairWipe}, {1, 8}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FittedFramePath)
    ->ArgNames({"height", "depth", "sequences", "matrix"})
    ->Args({1080, 8, 2, 0})
    ->Args({1080, 8, 2, 709})
    ->Args({2160, 10, 2, 0})
    ->Args({2160, 10, 2, 709})
    ->Args({2160, 8, 1, 0})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_UhdPairFramePath)
    ->ArgNames({"zoom"})
    ->Arg(0)
    ->Arg(1)
    ->Arg(8)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);

}  // namespace
