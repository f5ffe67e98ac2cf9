// Reading OBJ meshes: the two-pass reader against the one-pass-per-kind reader, on a grid mesh of
// the size of a detailed body part.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "common/graphics/ObjModel.h"

namespace {

// A grid of side x side quads with texture coordinates and normals, written once per size.
std::string gridMesh(int side) {
    // The process id and the side in the name keep concurrent runs and the two sizes from sharing
    // a file.
    const std::string path =
        "/tmp/tarvo_mesh_bench_" + std::to_string(getpid()) + "_" + std::to_string(side) + ".obj";
    std::ofstream out(path);
    out << "mtllib grid.mtl\n";
    for (int y = 0; y <= side; ++y) {
        for (int x = 0; x <= side; ++x) {
            // Each grid point writes one v, vt and vn line, so one index names all three in a
            // face; side 32 gives 33 × 33 = 1089 of each.
            out << "v " << x * 0.01f << ' ' << y * 0.01f << " 0.5\n";
            out << "vt " << x / float(side) << ' ' << y / float(side) << '\n';
            out << "vn 0 0 1\n";
        }
    }
    out << "usemtl skin\n";
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // OBJ indices count from 1: with side 2, the quad at x = 0, y = 0 has a = 1, b = 2, c
            // = 4, d = 5 and is split into the triangles a-b-d and a-d-c.
            const int a = y * (side + 1) + x + 1, b = a + 1, c = a + side + 1, d = c + 1;
            out << "f " << a << '/' << a << '/' << a << ' ' << b << '/' << b << '/' << b << ' ' << d
                << '/' << d << '/' << d << '\n';
            out << "f " << a << '/' << a << '/' << a << ' ' << d << '/' << d << '/' << d << ' ' << c
                << '/' << c << '/' << c << '\n';
        }
    }
    return path;
}

void BM_LoadObj(benchmark::State& state) {
    const std::string path = gridMesh(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ObjModel model;
        model.loadObj("", path);
        benchmark::DoNotOptimize(model.getFaceCount());
    }
    // Two triangles per quad: side 32 gives 2,048 faces, side 128 gives 32,768.
    state.counters["faces"] = 2.0 * state.range(0) * state.range(0);
    // Opening at the end makes tellg the file's size, the bytes each iteration reads.
    state.SetBytesProcessed(state.iterations() * std::ifstream(path, std::ios::ate).tellg());
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadObj)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_LoadObjMultiPass(benchmark::State& state) {
    const std::string path = gridMesh(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ObjModel model;
        model.loadObjMultiPass("", path.c_str());
        benchmark::DoNotOptimize(model.getFaceCount());
    }
    state.counters["faces"] = 2.0 * state.range(0) * state.range(0);
    state.SetBytesProcessed(state.iterations() * std::ifstream(path, std::ios::ate).tellg());
    // Each benchmark writes and removes its own copy of the mesh.
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadObjMultiPass)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace
