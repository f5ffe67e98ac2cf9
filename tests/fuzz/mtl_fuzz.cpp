// The MTL material reader, behind a fixed OBJ file whose runs name the usual materials. Texture
// names are resolved but never loaded (loading ends the process on a missing image by design).
#include <cstdint>
#include <cstring>

#include "common/graphics/ObjModel.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int kNoTextures = 1;

const char kObjText[] =
    "mtllib model.mtl\n"
    "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
    "vt 0 0\nvt 1 0\nvt 0 1\n"
    "vn 0 0 1\n"
    "usemtl skin\nf 1/1/1 2/2/1 3/3/1\n"
    "usemtl cloth\nf 1/1/1 2/2/1 3/3/1\n"
    "usemtl skin\nf 3/3/1 2/2/1 1/1/1\n"
    "usemtl a\n";

void write_obj_once() {
    static const bool done = [] {
        fuzz::write_scratch_file("model.obj", reinterpret_cast<const std::uint8_t*>(kObjText),
                                 std::strlen(kObjText));
        return true;
    }();
    (void)done;
}

}  // namespace

int fuzz_mtl(const std::uint8_t* data, std::size_t size) {
    write_obj_once();
    fuzz::write_scratch_file("model.mtl", data, size);
    ObjModel model;
    model.loadObj(fuzz::scratch_dir(), "model.obj");
    model.readMaterials(kNoTextures);
    model.drawImmediate();

    ObjModel library;
    library.loadObj(fuzz::scratch_dir(), "model.obj");
    library.readMaterialLibrary(kNoTextures);
    return 0;
}
