/*
 * Sets the sorting layer once, at start; an object without a particle system is left alone.
 */
#include "fx/particle_sort_layer.h"

#include "engine/core/object.h"
#include "engine/render/particle_system.h"

namespace kubrelo {

void ParticleSortLayer::Start() {
  if (ParticleSystem* particles = object().GetComponent<ParticleSystem>())
    particles->sortingLayerName = "Foreground";
}

}  // namespace kubrelo
