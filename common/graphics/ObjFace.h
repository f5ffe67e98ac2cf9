// One triangle of an OBJ mesh: three corners in file order.
#ifndef TARVO_COMMON_GRAPHICS_OBJFACE_H
#define TARVO_COMMON_GRAPHICS_OBJFACE_H

// Indices are 1-based as in the file; 0 where the face line gives none.
struct ObjFace {
    struct Corner {
        int vertex = 0;
        int texCoord = 0;
        int normal = 0;
    };
    Corner corners[3];
};

#endif
