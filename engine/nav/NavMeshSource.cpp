#include "engine/nav/NavMeshSource.h"
