// The OBJ mesh reader, then what the model does with what it read. Immediate drawing runs without
// an OpenGL context: the GL calls are no-ops there, but the reads of the model's arrays are real.
// Textures are never loaded (that path ends the process on a missing image by design).
#include <cstdint>

#include "common/graphics/ObjModel.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int kNoTextures = 1;

}  // namespace

int fuzz_obj(const std::uint8_t* data, std::size_t size) {
    fuzz::write_scratch_file("model.obj", data, size);
    ObjModel model;
    model.loadObj(fuzz::scratch_dir(), "model.obj");
    model.setOffset(1.0f, 2.0f, 3.0f);
    model.applyOffset();
    model.readMaterials(kNoTextures);
    model.drawImmediate();

    ObjModel multiPass;
    multiPass.loadObjMultiPass(fuzz::scratch_dir().c_str(), "model.obj");
    multiPass.drawImmediate();
    return 0;
}
