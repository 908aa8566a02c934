// The registration routine InitXmlResource() and the embedded pictures, as wxrc generates them
// from resources.xrc at build time.
#include "resources"
