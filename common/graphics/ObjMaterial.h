// The material of one run of faces (one "usemtl" line of an OBJ file).
#ifndef TARVO_COMMON_GRAPHICS_OBJMATERIAL_H
#define TARVO_COMMON_GRAPHICS_OBJMATERIAL_H

#include <cstdint>
#include <string>

// Only `name` comes from the OBJ file; the MTL reader fills the rest of every record it matches.
struct ObjMaterial {
    // Longer names are cut to this many characters.
    static constexpr std::size_t kMaxNameLength = 31;

    std::string name;
    unsigned int texture = 0;  // OpenGL texture name, 0 for none
    std::int32_t reserved[4] = {0, 0, 0, 0};
    float ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // red, green, blue, alpha
    float diffuse[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float specular[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::uint8_t illumModel = 0;
    std::int16_t shininess = 0;
    std::uint16_t loaded = 0;  // 1 when the MTL file supplied the material
};

#endif
