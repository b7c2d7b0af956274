// The packing kernels built for processors with AVX-512 byte and word
// instructions (64-byte registers and byte masks); the packer picks them at
// run time when the processor has them.

#include "render/PackKernels.h"

namespace kavet::pack {

void PackPlaneGroupsAvx512(const uint32_t* pixels, int64_t groups, int planes, size_t planeSize,
    uint8_t limit, bool invert, uint8_t* out)
{
    PackPlaneGroupsImpl(pixels, groups, planes, planeSize, limit, invert, out);
}

void GreyPlanesAvx512(const uint8_t* lanes, size_t groups, uint8_t* out)
{
    GreyPlanesAligned(lanes, groups, out);
}

} // namespace kavet::pack
