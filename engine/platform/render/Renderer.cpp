/*
 * Turns one RenderList into OpenGL draw calls, from culling and sorting to the last interface
 * quad. Create builds an Impl whose Init makes the programs, buffers, shadow map and font texture;
 * Render then runs a fixed order of passes: shadows, opaque meshes, transparent meshes,
 * billboards, lines, interface. Each Build method fills a scratch vector kept between frames and
 * uploads it, and Render draws runs out of that buffer, so the order a Build method leaves is the
 * order of drawing. Blend, depth and cull state is carried from one pass to the next, so moving a
 * pass means checking the state it inherits. Run-time meshes and textures sit in slot tables whose
 * ids are index + 1. Everything here that touches GL needs the context to be current.
 */
#include "engine/platform/render/Renderer.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/core/render/Frustum.h"
#include "engine/core/render/Primitives.h"
#include "engine/platform/render/FontAtlas.h"
#include "engine/platform/render/Shaders.h"
#include "engine/platform/render/TextLayout.h"

namespace engine {
namespace {

// One mesh instance as the GPU reads it: the affine matrix by rows, colour, flags.
struct InstanceData {
  // Only three rows are kept because the last row of an affine matrix is fixed at 0, 0, 0, 1.
  // FillInstance transposes glm's columns into this form.
  float rows[3][4];
  uint8_t color[4];
  // FillInstance also stores the wrapped texture offset in y (from v) and z (from u), and the
  // surface pattern code in w.
  uint8_t params[4];  // x: unlit
};
// 48 bytes of matrix, 4 of colour and 4 of params. BindInstanceAttributes uses this size as its
// stride, so padding or a new field has to be matched there.
static_assert(sizeof(InstanceData) == 56);

// One camera-facing quad as a per-instance record: centre and edge length, colour, then the
// rotation in radians and the BillboardShape value as a float. The attribute offsets are written
// out twice, in Init and in Render's billboard pass.
struct BillboardData {
  float positionSize[4];
  uint8_t color[4];
  float rotationShape[2];
};

struct LineVertex {
  float position[3];
  uint8_t color[4];
};

// One corner of an interface quad. Everything the item needs travels in its vertices, so quads of
// different items and canvases can share one draw call. AddUiQuad fills it and Init's attribute
// table describes it, and both must follow a change of fields.
struct UiVertex {
  float position[2];
  float uv[2];
  uint8_t color[4];
  float local[2];
  float shape[4];
  float mode[4];
  float radial[2];  // start (radians clockwise from up), direction (1 clockwise, -1 not)
  float canvas;     // row in the canvas table (see kUiVertex)
};

// The canvas table's layout: four RGBA32F texels (a matrix's columns) per canvas.
constexpr int kCanvasesPerRow = 256;

// Clamps first, so out-of-range colours saturate instead of wrapping round, then rounds to the
// nearest step: 0.5 gives 127.5 and so 128, and 1.7 gives 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
void PackColor(const glm::vec4& c, uint8_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = ToByte(c[i]);
}

// Shadow casters just outside the view can still throw shadows into it.
constexpr float kShadowCasterMargin = 2.0f;

// Opaque buckets: primitive x double-sided x casts-shadow.
constexpr int kOpaqueBuckets = kPrimitiveCount * 4;
// The casts-shadow bit is the lowest, so the two buckets that differ only in it are neighbours and
// one call can draw both. Primitive 2, double-sided and casting, is 2 * 4 + 2 + 1 = 11.
int BucketOf(Primitive p, bool doubleSided, bool castsShadow) {
  return static_cast<int>(p) * 4 + (doubleSided ? 2 : 0) + (castsShadow ? 1 : 0);
}

// Compiles one stage from three strings, which GL joins in this order, so the prelude comes first
// in the source. Returns 0 on failure, with the driver's log in error if the caller gave one, and
// leaves no shader object behind.
GLuint Compile(GLenum stage, const char* prelude, const char* common, const char* body, std::string* error) {
  const GLuint s = glCreateShader(stage);
  const char* sources[3] = {prelude, common, body};
  glShaderSource(s, 3, sources, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Builds a program from a vertex and a fragment stage; only the fragment stage gets the shared
// code. Returns 0 on failure, having deleted whatever it had made by then.
GLuint Link(const char* prelude, const char* vertex, const char* fragmentCommon, const char* fragment,
            std::string* error) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, prelude, "", vertex, error);
  if (!vs) return 0;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, prelude, fragmentCommon, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Deleting a shader that is still attached only marks it, and GL frees it along with the
  // program. Doing it here covers both the success and the failure path.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shader program does not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// The exposure and fog uniforms shared by the lit, billboard and line programs. A location of -1
// is legal: GL silently ignores a set on it, so a program that lacks one of them needs no special
// case.
struct FinishUniforms {
  GLint exposure = -1, cameraPos = -1, fogColor = -1, fog = -1;
  void Find(GLuint p) {
    exposure = glGetUniformLocation(p, "uExposure");
    cameraPos = glGetUniformLocation(p, "uCameraPos");
    fogColor = glGetUniformLocation(p, "uFogColor");
    fog = glGetUniformLocation(p, "uFog");
  }
};

// Grows a buffer to hold `bytes` and uploads them, orphaning the old storage so the driver
// never waits for the previous frame.
void Upload(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
  // The buffer stays bound on return. Init relies on that: it calls Upload with no bytes just
  // before it sets the attribute pointers, which capture the buffer bound at that moment.
  glBindBuffer(target, buffer);
  if (bytes > capacity) {
    // At least doubles, with a floor of 4096 bytes, so a slowly growing scene reallocates rarely.
    // With a capacity of 4096, a need of 5000 gives 8192. Capacity never shrinks.
    capacity = std::max<size_t>(bytes, capacity * 2);
    capacity = std::max<size_t>(capacity, 4096);
  }
  glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

namespace {
// Far to near, ties in list order (std::stable_sort would allocate a buffer every frame).
struct SortKey {
  // A squared distance in the world sorts, which orders the same as the real one and saves the
  // root. A value of -1 puts an entry behind every real distance under FarFirst.
  float distance;
  uint32_t index;
};
// The index breaks ties, which makes the order total and therefore the same every frame. Without
// it, equally distant blended draws could swap places and flicker.
bool FarFirst(const SortKey& a, const SortKey& b) {
  return a.distance > b.distance || (a.distance == b.distance && a.index < b.index);
}
}  // namespace

// Holds every GL object, the lookup tables and the per-frame scratch. Init must have succeeded
// before Render is called, and Release must run once while the context is still current, because
// the members have no destructors that free GL objects.
struct Renderer::Impl {
  RendererOptions options;
  std::unique_ptr<FontAtlas> font;
  bool desktop = true;

  // Programs and their uniforms.
  GLuint litProgram = 0, shadowProgram = 0, billboardProgram = 0, lineProgram = 0, uiProgram = 0;
  struct {
    GLint viewProj, lightViewProj, toLight, lightColor, sky, ground, shadowOn, shadowTexel, shadowMap;
    GLint pointCount, pointPosition, pointColor;
    FinishUniforms finish;
  } lit{};
  GLint shadowLightViewProj = -1;
  struct {
    GLint viewProj, cameraRight, cameraUp;
    FinishUniforms finish;
  } billboard{};
  struct {
    GLint viewProj;
    FinishUniforms finish;
  } line{};
  GLint uiCanvases = -1, uiImage = -1, uiFont = -1;

  // The primitives share one vertex and one index buffer; ranges locate each.
  GLuint meshVao = 0, meshVbo = 0, meshIbo = 0;
  // Where one primitive's indices lie in the shared index buffer. The offset is in bytes, as
  // glDrawElements wants it, while count is in indices.
  struct Range {
    GLsizei count = 0;
    size_t byteOffset = 0;
  };
  std::array<std::array<Range, kPrimitiveCount>, 2> ranges{};  // [coarse][primitive]
  // Bounding radius of each unscaled primitive; BuildInstances multiplies it by the instance's
  // largest scale for culling.
  std::array<float, kPrimitiveCount> radii{};

  GLuint instanceVbo = 0;
  size_t instanceCapacity = 0;

  GLuint shadowFbo = 0, shadowTexture = 0;
  // The side of the square shadow map in texels; 0 means there is none, either by option or
  // because the framebuffer could not be completed, and Render then skips the shadow pass.
  int shadowSize = 0;

  GLuint quadVbo = 0, billboardVbo = 0, billboardVao = 0;
  size_t billboardCapacity = 0;
  GLuint lineVbo = 0, lineVao = 0;
  size_t lineCapacity = 0;
  GLuint uiVbo = 0, uiIbo = 0, uiVao = 0;
  size_t uiCapacity = 0;
  // How many quads the interface index buffer covers. The indices follow a fixed pattern, so they
  // are rewritten only when a frame needs more quads than this.
  size_t uiIndexQuads = 0;
  GLuint fontTexture = 0;
  GLuint canvasTexture = 0;
  int canvasRows = 0;  // allocated texture rows of the canvas table

  // A slot of the run-time mesh table. A dead slot has zero GL names and is reused by CreateMesh;
  // indexCount stays 0 until UpdateMesh supplies triangles, and DrawRuntime skips such a mesh.
  struct RuntimeMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    float radius = 0.0f;
    bool alive = false;
  };
  std::vector<RuntimeMesh> runtimeMeshes;  // id = index + 1
  std::vector<GLuint> textures;            // id = index + 1; 0 is the white texture
  GLuint whiteTexture = 0;

  // Per-frame scratch, kept between frames.
  std::vector<InstanceData> instances;
  // Per MeshDraw: its opaque bucket, or -1 when culled, or -2 when it went to the transparent
  // list. BuildInstances' second pass skips both negative values.
  std::vector<int16_t> bucketOfDraw;
  // First instance slot of each bucket, plus one closing entry that holds the opaque total. That
  // entry lets the last bucket's size be found by subtraction and is also where the transparent
  // instances begin.
  std::array<uint32_t, kOpaqueBuckets + 1> bucketStart{};
  using Sorted = SortKey;
  std::vector<Sorted> transparent;
  std::vector<Sorted> runtimeOrder;
  std::vector<uint32_t> runtimeInstance;  // instance slot per runtime draw
  std::vector<BillboardData> billboards;
  std::vector<Sorted> billboardOrder;
  std::vector<LineVertex> lineVertices;
  std::vector<UiVertex> uiVertices;
  std::vector<GlyphQuad> glyphs;
  // A run of quads drawn in one call: consecutive canvases (in drawing order) of one depth mode
  // whose items share a texture. Each vertex finds its canvas's matrix in the canvas table.
  struct UiBatch {
    bool world;
    GLuint texture;
    // Counted in quads: each is 4 vertices in the vertex buffer and 6 indices in the index buffer.
    uint32_t firstQuad, quadCount;
  };
  std::vector<UiBatch> uiBatches;
  std::vector<Sorted> worldCanvasOrder;
  std::vector<glm::mat4> canvasTable;  // plane to clip, by drawing order
  std::vector<Sorted> pointOrder;
  std::vector<uint32_t> indexScratch;  // runtime mesh uploads

  RenderStats stats;
  // The size of the last frame drawn, after clamping, so ReadPixels knows how much to read back.
  int lastWidth = 0, lastHeight = 0;
  bool rendered = false;

  bool Init(std::string* error);
  void Release();
  void BindInstanceAttributes(size_t byteOffset);
  void DrawPrimitiveRun(Primitive p, uint32_t first, uint32_t count, bool coarse = false);
  void DrawRuntime(const RuntimeMesh& m, uint32_t instance);
  glm::mat4 ShadowMatrix(const RenderList& list, float aspect) const;
  void BuildInstances(const RenderList& list, const Frustum& view, const glm::vec3& cameraPos);
  void BuildBillboards(const RenderList& list, const glm::vec3& cameraPos);
  void BuildLines(const RenderList& list, const glm::vec3& cameraPos);
  void BuildUi(const RenderList& list, const glm::mat4& viewProj, const glm::vec3& cameraPos, int width,
               int height);
  void AddUiQuad(const UiItem& frame, glm::vec2 uv0, glm::vec2 uv1, glm::vec2 texMin, glm::vec2 texMax,
                 const glm::vec4& color, const UiItem* shape, float kind);
  void UploadCanvasTable();
  float uiCanvasSlot = 0.0f;  // the canvas AddUiQuad's quads belong to
  void SetFinish(const FinishUniforms& u, const RenderList& list, float exposure);
  void Render(const RenderList& list, int width, int height);
};

// Creates everything that lives as long as the renderer. It returns false as soon as a needed part
// fails and leaves the finished parts in place; Create then calls Release to drop them. A missing
// shadow map is not a failure.
bool Renderer::Impl::Init(std::string* error) {
  desktop = epoxy_is_desktop_gl();
  const int version = epoxy_gl_version();
  // epoxy reports versions as ten times the major plus the minor number, so 33 is 3.3 and 30 is
  // 3.0.
  if ((desktop && version < 33) || (!desktop && version < 30)) {
    if (error)
      *error = std::string("OpenGL ") + (desktop ? "3.3" : "ES 3.0") + " is needed, the driver offers " +
               reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return false;
  }
  std::string fontError;
  // The DejaVu atlas is baked at build time; other fonts are generated here, which takes a while.
  if (options.fontRegular.empty() && options.fontBold.empty())
    font = FontAtlas::BuiltIn(&fontError);
  else
    font =
        FontAtlas::Generate(options.fontRegular.empty() ? FontAtlas::kRegularPath : options.fontRegular,
                            options.fontBold.empty() ? FontAtlas::kBoldPath : options.fontBold, &fontError);
  if (!font) {
    if (error) *error = fontError;
    return false;
  }

  const char* prelude = desktop ? shaders::kPreludeDesktop : shaders::kPreludeEs;
  litProgram = Link(prelude, shaders::kLitVertex, shaders::kFinish, shaders::kLitFragment, error);
  shadowProgram = Link(prelude, shaders::kShadowVertex, "", shaders::kShadowFragment, error);
  billboardProgram =
      Link(prelude, shaders::kBillboardVertex, shaders::kFinish, shaders::kBillboardFragment, error);
  lineProgram = Link(prelude, shaders::kLineVertex, shaders::kFinish, shaders::kLineFragment, error);
  uiProgram = Link(prelude, shaders::kUiVertex, "", shaders::kUiFragment, error);
  // All five are linked before this check, so when several fail, error holds the message of the
  // last one.
  if (!litProgram || !shadowProgram || !billboardProgram || !lineProgram || !uiProgram) return false;

  auto u = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
  lit.viewProj = u(litProgram, "uViewProj");
  lit.lightViewProj = u(litProgram, "uLightViewProj");
  lit.toLight = u(litProgram, "uToLight");
  lit.lightColor = u(litProgram, "uLightColor");
  lit.sky = u(litProgram, "uSky");
  lit.ground = u(litProgram, "uGround");
  lit.shadowOn = u(litProgram, "uShadowOn");
  lit.shadowTexel = u(litProgram, "uShadowTexel");
  lit.shadowMap = u(litProgram, "uShadowMap");
  lit.pointCount = u(litProgram, "uPointCount");
  lit.pointPosition = u(litProgram, "uPointPosition");
  lit.pointColor = u(litProgram, "uPointColor");
  lit.finish.Find(litProgram);
  shadowLightViewProj = u(shadowProgram, "uLightViewProj");
  billboard.viewProj = u(billboardProgram, "uViewProj");
  billboard.cameraRight = u(billboardProgram, "uCameraRight");
  billboard.cameraUp = u(billboardProgram, "uCameraUp");
  billboard.finish.Find(billboardProgram);
  line.viewProj = u(lineProgram, "uViewProj");
  line.finish.Find(lineProgram);
  uiCanvases = u(uiProgram, "uCanvases");
  uiImage = u(uiProgram, "uImage");
  uiFont = u(uiProgram, "uFont");

  // Primitives, concatenated; indices are rebased so each range draws on its own.
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  for (int coarse = 0; coarse < 2; ++coarse)
    for (int k = 0; k < kPrimitiveCount; ++k) {
      // Each primitive is stored in two levels of detail: the shadow pass draws the coarse one,
      // the visible passes the full one.
      const MeshData m =
          BuildPrimitive(static_cast<Primitive>(k), coarse ? PrimitiveDetail::Coarse : PrimitiveDetail::Full);
      // Indices in m count from its own first vertex. If 24 vertices are already stored, its index
      // 3 becomes 27 in the shared buffer.
      const uint32_t base = static_cast<uint32_t>(vertices.size());
      ranges[coarse][k].byteOffset = indices.size() * sizeof(uint32_t);
      ranges[coarse][k].count = static_cast<GLsizei>(m.indices.size());
      for (uint32_t i : m.indices) indices.push_back(base + i);
      vertices.insert(vertices.end(), m.vertices.begin(), m.vertices.end());
      radii[k] = PrimitiveBoundingRadius(static_cast<Primitive>(k));
    }
  glGenVertexArrays(1, &meshVao);
  glGenBuffers(1, &meshVbo);
  glGenBuffers(1, &meshIbo);
  glGenBuffers(1, &instanceVbo);
  glBindVertexArray(meshVao);
  glBindBuffer(GL_ARRAY_BUFFER, meshVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
               vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  // The index buffer binding is part of the vertex array's state, so it has to be made while
  // meshVao is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  // Attributes 2 to 4 are the matrix rows, 5 the colour, 6 the params. A divisor of 1 advances
  // them once per instance instead of once per vertex. Enabling and divisors are set once here;
  // only the pointers move at draw time.
  for (GLuint a = 2; a <= 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  Upload(GL_ARRAY_BUFFER, instanceVbo, instanceCapacity, nullptr, 0);
  BindInstanceAttributes(0);

  // Shadow map with hardware depth compares.
  shadowSize = options.shadowMapSize;
  if (shadowSize > 0) {
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the outcome of comparing a reference depth with the stored one, rather
    // than the depth itself. With linear filtering the hardware can then blend neighbouring
    // outcomes, which softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // The framebuffer has depth only. Naming no colour buffer for drawing or reading keeps drivers
    // that check for one from calling it incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Lose the shadows, keep the picture.
      glDeleteFramebuffers(1, &shadowFbo);
      glDeleteTextures(1, &shadowTexture);
      shadowFbo = shadowTexture = 0;
      // This is what Render tests, so a zero here turns the shadow pass off for good. The zeroed
      // names likewise keep Release from deleting the same objects again.
      shadowSize = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Billboards: a unit quad plus per-instance data.
  const float quad[8] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &billboardVao);
  glGenBuffers(1, &quadVbo);
  glGenBuffers(1, &billboardVbo);
  glBindVertexArray(billboardVao);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  Upload(GL_ARRAY_BUFFER, billboardVbo, billboardCapacity, nullptr, 0);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardData), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BillboardData),
                        reinterpret_cast<void*>(offsetof(BillboardData, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(BillboardData),
                        reinterpret_cast<void*>(offsetof(BillboardData, rotationShape)));
  // Attribute 0, the quad's corner, keeps divisor 0 and advances per vertex; the other three are
  // read once per billboard.
  for (GLuint a = 1; a <= 3; ++a) glVertexAttribDivisor(a, 1);

  glGenVertexArrays(1, &lineVao);
  glGenBuffers(1, &lineVbo);
  glBindVertexArray(lineVao);
  Upload(GL_ARRAY_BUFFER, lineVbo, lineCapacity, nullptr, 0);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(LineVertex),
                        reinterpret_cast<void*>(offsetof(LineVertex, color)));

  glGenVertexArrays(1, &uiVao);
  glGenBuffers(1, &uiVbo);
  glGenBuffers(1, &uiIbo);
  glBindVertexArray(uiVao);
  Upload(GL_ARRAY_BUFFER, uiVbo, uiCapacity, nullptr, 0);
  // The position in this table is the attribute's location in the shader, so entries can be added
  // at the end but not reordered on their own.
  const struct {
    GLint size;
    GLenum type;
    GLboolean norm;
    size_t offset;
  } uiAttribs[] = {{2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, position)},
                   {2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, uv)},
                   {4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, color)},
                   {2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, local)},
                   {4, GL_FLOAT, GL_FALSE, offsetof(UiVertex, shape)},
                   {4, GL_FLOAT, GL_FALSE, offsetof(UiVertex, mode)},
                   {2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, radial)},
                   {1, GL_FLOAT, GL_FALSE, offsetof(UiVertex, canvas)}};
  for (GLuint a = 0; a < std::size(uiAttribs); ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, uiAttribs[a].size, uiAttribs[a].type, uiAttribs[a].norm, sizeof(UiVertex),
                          reinterpret_cast<void*>(uiAttribs[a].offset));
  }
  // Only the binding is recorded in uiVao here. The buffer has no contents until BuildUi meets its
  // first quads.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
  glBindVertexArray(0);

  glGenTextures(1, &fontTexture);
  glBindTexture(GL_TEXTURE_2D, fontTexture);
  // GL assumes rows padded to 4 bytes by default. The atlas has one byte per texel, so a width
  // that is not a multiple of 4 would come out skewed without this.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->Width(), font->Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
               font->Pixels().data());
  // The default minifying filter expects mip levels. None are uploaded for this texture, so
  // without a plain filter it would count as incomplete and not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // Float texels are not filterable everywhere; the table is read with texelFetch only.
  glGenTextures(1, &canvasTexture);
  // Gets no storage yet: canvasRows is 0, so the first UploadCanvasTable with a canvas in it
  // allocates the texels.
  glBindTexture(GL_TEXTURE_2D, canvasTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // Stands in as the image for text, placed glyphs and plain quads. They therefore all have the
  // same texture as far as batching is concerned, and a panel and its label can share a call.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture);
  glBindTexture(GL_TEXTURE_2D, whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

// Deletes every GL object. GL ignores the name 0 when deleting, so this also works after an Init
// that stopped half way. It does not reset the members, so it is meant to run once.
void Renderer::Impl::Release() {
  for (auto& m : runtimeMeshes)
    if (m.alive) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
  for (GLuint t : textures)
    if (t) glDeleteTextures(1, &t);
  const GLuint buffers[] = {meshVbo, meshIbo, instanceVbo, quadVbo, billboardVbo, lineVbo, uiVbo, uiIbo};
  glDeleteBuffers(static_cast<GLsizei>(std::size(buffers)), buffers);
  const GLuint vaos[] = {meshVao, billboardVao, lineVao, uiVao};
  glDeleteVertexArrays(static_cast<GLsizei>(std::size(vaos)), vaos);
  const GLuint tex[] = {shadowTexture, fontTexture, whiteTexture, canvasTexture};
  glDeleteTextures(static_cast<GLsizei>(std::size(tex)), tex);
  if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
  for (GLuint p : {litProgram, shadowProgram, billboardProgram, lineProgram, uiProgram})
    if (p) glDeleteProgram(p);
}

// Points attributes 2 to 6 at the instance that starts at byteOffset. This replaces a
// base-instance argument, which GL 3.3 and ES 3.0 do not have. The pointers belong to the bound
// vertex array, so the caller must bind the right one first.
void Renderer::Impl::BindInstanceAttributes(size_t byteOffset) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  for (GLuint r = 0; r < 3; ++r)
    glVertexAttribPointer(2 + r, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(byteOffset + r * 16));
  glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(InstanceData),
                        reinterpret_cast<void*>(byteOffset + offsetof(InstanceData, color)));
  glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(InstanceData),
                        reinterpret_cast<void*>(byteOffset + offsetof(InstanceData, params)));
}

// Draws count consecutive instances of one primitive, starting at slot first of the instance
// buffer. An empty run makes no call and is not counted, so callers can pass empty buckets freely.
void Renderer::Impl::DrawPrimitiveRun(Primitive p, uint32_t first, uint32_t count, bool coarse) {
  if (!count) return;
  glBindVertexArray(meshVao);
  BindInstanceAttributes(first * sizeof(InstanceData));
  const Range& r = ranges[coarse ? 1 : 0][static_cast<int>(p)];
  glDrawElementsInstanced(GL_TRIANGLES, r.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(r.byteOffset),
                          static_cast<GLsizei>(count));
  ++stats.drawCalls;
}

// Draws a run-time mesh as a single instance, so it can use the same shaders and instance
// attributes as the primitives. A mesh with no triangles yet is skipped.
void Renderer::Impl::DrawRuntime(const RuntimeMesh& m, uint32_t instance) {
  if (!m.indexCount) return;
  glBindVertexArray(m.vao);
  BindInstanceAttributes(instance * sizeof(InstanceData));
  glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, 1);
  ++stats.drawCalls;
}

namespace {

// Packs one draw into the GPU's instance format. The default offset serves run-time meshes, which
// have none.
void FillInstance(const glm::mat4& m, const glm::vec4& color, uint8_t flags, InstanceData& out,
                  glm::vec2 textureOffset = glm::vec2(0.0f)) {
  // glm indexes column first, so m[c][r] is row r, column c; the translation ends up as the fourth
  // value of each row.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) out.rows[r][c] = m[c][r];
  PackColor(color, out.color);
  out.params[0] = (flags & kDrawUnlit) ? 255 : 0;
  // Only the fraction is kept, since a byte covers just 0 to 1. An offset of 1.25 becomes 0.25 and
  // is stored as 64; -0.25 becomes 0.75 and is stored as 191, so scrolling backwards wraps too.
  out.params[1] = ToByte(textureOffset.y - std::floor(textureOffset.y));
  out.params[2] = ToByte(textureOffset.x - std::floor(textureOffset.x));
  // w: 255 scrolling bands, 85 a disc cut, 170 a ring cut (kDrawShape*), 0 plain.
  out.params[3] = (flags & kDrawScrolling)   ? 255
                  : (flags & kDrawShapeDisc) ? 85
                  : (flags & kDrawShapeRing) ? 170
                                             : 0;
}

// The columns' lengths are the scales along the object's own axes, and the largest is used to grow
// the bounding sphere. Scales of 1, 3 and 2 give 3. Comparing squares leaves a single root to
// take.
float MaxScale(const glm::mat4& m) {
  const float sx = glm::dot(glm::vec3(m[0]), glm::vec3(m[0]));
  const float sy = glm::dot(glm::vec3(m[1]), glm::vec3(m[1]));
  const float sz = glm::dot(glm::vec3(m[2]), glm::vec3(m[2]));
  return std::sqrt(std::max({sx, sy, sz}));
}

}  // namespace

// Culls, sorts and uploads all mesh instances in one buffer laid out as opaque buckets,
// transparent draws, run-time meshes. It must run before the shadow and mesh passes, which find
// their instances through bucketStart, transparent and runtimeInstance.
void Renderer::Impl::BuildInstances(const RenderList& list, const Frustum& view, const glm::vec3& cameraPos) {
  const size_t n = list.meshes.size();
  bucketOfDraw.resize(n);
  transparent.clear();
  std::array<uint32_t, kOpaqueBuckets> counts{};
  for (size_t i = 0; i < n; ++i) {
    const MeshDraw& d = list.meshes[i];
    const glm::vec3 centre(d.world[3]);
    const bool isTransparent = d.flags & kDrawTransparent;
    // Transparent draws never cast, whatever their kDrawNoShadow flag says.
    const bool casts = !isTransparent && !(d.flags & kDrawNoShadow);
    const float radius = radii[static_cast<int>(d.primitive)] * MaxScale(d.world);
    // Casters get a wider test than the rest, so one slightly outside the view stays in its
    // bucket. It is then drawn in the visible pass as well, where it is simply clipped.
    if (!view.IntersectsSphere(centre, radius + (casts ? kShadowCasterMargin : 0.0f))) {
      bucketOfDraw[i] = -1;
      ++stats.culled;
      continue;
    }
    ++stats.meshInstances;
    if (isTransparent) {
      bucketOfDraw[i] = -2;
      transparent.push_back({glm::dot(centre - cameraPos, centre - cameraPos), static_cast<uint32_t>(i)});
      continue;
    }
    const int b = BucketOf(d.primitive, d.flags & kDrawDoubleSided, casts);
    bucketOfDraw[i] = static_cast<int16_t>(b);
    ++counts[b];
  }
  // Counting sort into buckets, then the transparent draws far to near, then runtime meshes.
  uint32_t total = 0;
  // Turns counts into start slots: counts of 2, 0 and 3 give starts 0, 2, 2 and a total of 5. An
  // empty bucket shares its start with the next one.
  for (int b = 0; b < kOpaqueBuckets; ++b) {
    bucketStart[b] = total;
    total += counts[b];
  }
  bucketStart[kOpaqueBuckets] = total;
  std::sort(transparent.begin(), transparent.end(), FarFirst);
  const size_t runtimeCount = list.runtimeMeshes.size();
  instances.resize(total + transparent.size() + runtimeCount);
  // Write positions that advance as each bucket fills. They are copies because bucketStart has to
  // keep the starts for drawing.
  std::array<uint32_t, kOpaqueBuckets> cursor{};
  for (int b = 0; b < kOpaqueBuckets; ++b) cursor[b] = bucketStart[b];
  for (size_t i = 0; i < n; ++i) {
    const int b = bucketOfDraw[i];
    if (b < 0) continue;
    const MeshDraw& d = list.meshes[i];
    FillInstance(d.world, d.color, d.flags, instances[cursor[b]++], d.textureOffset);
  }
  // Written in sorted order, so slot total + k belongs to transparent[k]. Render depends on this
  // to draw a stretch of the sorted list as one run.
  for (size_t k = 0; k < transparent.size(); ++k) {
    const MeshDraw& d = list.meshes[transparent[k].index];
    FillInstance(d.world, d.color, d.flags, instances[total + k], d.textureOffset);
  }
  const uint32_t runtimeBase = static_cast<uint32_t>(total + transparent.size());
  runtimeInstance.resize(runtimeCount);
  runtimeOrder.clear();
  // Run-time meshes are neither culled nor checked here. Each gets a slot even if its id turns out
  // to be invalid, which keeps the slot number a plain sum; the drawing loops do the checking.
  for (size_t k = 0; k < runtimeCount; ++k) {
    const RuntimeMeshDraw& d = list.runtimeMeshes[k];
    FillInstance(d.world, d.color, d.flags, instances[runtimeBase + k]);
    runtimeInstance[k] = runtimeBase + static_cast<uint32_t>(k);
    const glm::vec3 centre(d.world[3]);
    runtimeOrder.push_back({glm::dot(centre - cameraPos, centre - cameraPos), static_cast<uint32_t>(k)});
  }
  std::sort(runtimeOrder.begin(), runtimeOrder.end(), FarFirst);
  Upload(GL_ARRAY_BUFFER, instanceVbo, instanceCapacity, instances.data(),
         instances.size() * sizeof(InstanceData));
}

// Gives the light's view and orthographic projection for this frame, covering the near slice of
// the camera's frustum. Needs a light direction with some length and a shadowSize above 0, which
// Render ensures by calling it only when shadows are on.
glm::mat4 Renderer::Impl::ShadowMatrix(const RenderList& list, float aspect) const {
  // Bound the part of the view frustum that gets shadows with a sphere, and look at it from the
  // light. The sphere's radius is rounded up and its centre snapped to whole texels so shadow
  // edges do not crawl while the camera moves.
  CameraView slice = list.camera;
  // With the default settings this is min(500, max(40, 1.3)) = 40. The inner max keeps the slice
  // at least one unit deep when shadowDistance is tiny.
  slice.farPlane =
      std::min(list.camera.farPlane, std::max(list.light.shadowDistance, slice.nearPlane + 1.0f));
  const glm::mat4 inv =
      glm::inverse(ProjectionMatrix(slice, aspect) * ViewMatrix(slice.position, slice.rotation));
  glm::vec3 corners[8];
  glm::vec3 centre(0.0f);
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose the sides of the clip cube: i = 5 is (1, -1, 1). The inverse
    // matrix carries each corner back to the world, where the divide by w undoes the perspective.
    const glm::vec4 ndc((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, 1.0f);
    const glm::vec4 w = inv * ndc;
    corners[i] = glm::vec3(w) / w.w;
    centre += corners[i] / 8.0f;
  }
  float radius = 0.0f;
  for (const auto& c : corners) radius = std::max(radius, glm::length(c - centre));
  // The radius sets the size of a shadow texel. Rounding hides the small numerical changes as the
  // camera turns: 27.3 and 27.4 both become 28, so the texel size holds still.
  radius = std::ceil(radius);

  glm::vec3 dir = glm::normalize(list.light.direction);
  // A light that shines almost straight up or down is nearly parallel to the usual up vector, and
  // no sideways axis could be derived from the two. World forward takes its place then.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::quat rotation = glm::quatLookAtLH(dir, up);
  // With a radius of 30 the light's eye stands 90 units before the centre and the far plane lies
  // at 120, which just reaches the far side of the sphere.
  const float back = radius + 60.0f;  // room for casters above the focus (tall walls, flyers)
  const glm::mat4 view = ViewMatrix(centre - dir * back, rotation);
  glm::mat4 proj = glm::orthoRH_NO(-radius, radius, -radius, radius, 0.1f, back + radius);
  // Uses the world's origin as a fixed reference point and measures where it falls in texels. Half
  // the map size converts from the -1 to 1 range, which spans the whole map.
  glm::vec4 origin = proj * view * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  origin *= static_cast<float>(shadowSize) * 0.5f;
  const glm::vec2 snapped = glm::round(glm::vec2(origin));
  // Shifts the projection by the rounding remainder, converted back from texels. In a 2048 map an
  // origin at 307.2 snaps to 307, a shift of -0.2 * 2 / 2048. The view then moves over the world
  // in whole texels only.
  proj[3][0] += (snapped.x - origin.x) * 2.0f / static_cast<float>(shadowSize);
  proj[3][1] += (snapped.y - origin.y) * 2.0f / static_cast<float>(shadowSize);
  return proj * view;
}

// Sorts and packs the billboards into one buffer. Render later reads billboardOrder to find where
// the additive ones start, so the two must stay in step.
void Renderer::Impl::BuildBillboards(const RenderList& list, const glm::vec3& cameraPos) {
  // Blended ones far to near first, then the additive ones (order-free).
  billboardOrder.clear();
  for (uint32_t i = 0; i < list.billboards.size(); ++i) {
    const BillboardDraw& b = list.billboards[i];
    const glm::vec3 d = b.position - cameraPos;
    // Real squared distances are never negative, so -1 sends additive billboards behind all
    // blended ones, where they keep their list order.
    billboardOrder.push_back({b.additive ? -1.0f : glm::dot(d, d), i});
  }
  std::sort(billboardOrder.begin(), billboardOrder.end(), FarFirst);
  billboards.resize(billboardOrder.size());
  for (size_t k = 0; k < billboardOrder.size(); ++k) {
    const BillboardDraw& b = list.billboards[billboardOrder[k].index];
    BillboardData& out = billboards[k];
    out.positionSize[0] = b.position.x;
    out.positionSize[1] = b.position.y;
    out.positionSize[2] = b.position.z;
    out.positionSize[3] = b.size;
    PackColor(b.color, out.color);
    out.rotationShape[0] = glm::radians(b.rotationDegrees);
    out.rotationShape[1] = static_cast<float>(b.shape);
  }
  stats.billboards = static_cast<int>(billboards.size());
  Upload(GL_ARRAY_BUFFER, billboardVbo, billboardCapacity, billboards.data(),
         billboards.size() * sizeof(BillboardData));
}

// Writes the ribbons as plain triangles in world space, without indices. They depend on the
// camera's position, so they are rebuilt every frame. Lines keep their list order within a pass;
// they are not sorted by distance.
void Renderer::Impl::BuildLines(const RenderList& list, const glm::vec3& cameraPos) {
  // Ribbons facing the camera, blended lines first, then additive. Two triangles per segment;
  // interior points share the averaged side vector so joints do not gap.
  lineVertices.clear();
  for (int pass = 0; pass < 2; ++pass) {
    for (const LineDraw& l : list.lines) {
      // Render repeats this test and the range test below to work out how many vertices are
      // blended. A change here has to be made there too, or the split between blended and additive
      // vertices moves.
      if (l.additive != (pass == 1) || l.pointCount < 2) continue;
      if (l.firstPoint + l.pointCount > list.linePoints.size()) continue;
      const glm::vec3* p = list.linePoints.data() + l.firstPoint;
      const uint32_t n = l.pointCount;
      // A loop has one more segment, from the last point back to the first. Four points give 3
      // segments and 18 vertices when open, 4 segments and 24 vertices when closed.
      const uint32_t segments = l.loop ? n : n - 1;
      const float endWidth = l.endWidth < 0.0f ? l.width : l.endWidth;
      // Gives the vector from point i to the ribbon's edge: across the line, square to the view
      // and half the width long. Width and colour are blended by point number, not by distance
      // along the line. Going from 0.1 to 0.3 over five points, point 2 has t = 0.5 and a width of
      // 0.2.
      auto sideAt = [&](uint32_t i) {
        const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        const float width = l.width + (endWidth - l.width) * t;
        const glm::vec3 prev = (i > 0) ? p[i - 1] : (l.loop ? p[n - 1] : p[i]);
        const glm::vec3 next = (i + 1 < n) ? p[i + 1] : (l.loop ? p[0] : p[i]);
        glm::vec3 along = next - prev;
        // Neighbours in the same place give no direction, so an arbitrary one is used and the
        // point still gets some width.
        if (glm::dot(along, along) < 1e-12f) along = glm::vec3(1.0f, 0.0f, 0.0f);
        glm::vec3 side = glm::cross(along, cameraPos - p[i]);
        const float len = glm::length(side);
        // When the line runs straight at the camera the cross product vanishes. The ribbon shrinks
        // to nothing at that point instead of dividing by zero.
        return len > 1e-6f ? side * (0.5f * width / len) : glm::vec3(0.0f);
      };
      auto colorAt = [&](uint32_t i) {
        const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        return glm::mix(l.color, l.endColor, t);
      };
      for (uint32_t s = 0; s < segments; ++s) {
        // The remainder only matters for a loop: with four points, segment 3 joins point 3 to
        // point 0.
        const uint32_t a = s, b = (s + 1) % n;
        const glm::vec3 sa = sideAt(a), sb = sideAt(b);
        LineVertex v[4];
        // Corners go round the quad, so the index pattern 0, 1, 2, 0, 2, 3 below splits it along
        // one diagonal into two triangles.
        const glm::vec3 pos[4] = {p[a] - sa, p[a] + sa, p[b] + sb, p[b] - sb};
        const glm::vec4 col[4] = {colorAt(a), colorAt(a), colorAt(b), colorAt(b)};
        for (int k = 0; k < 4; ++k) {
          std::memcpy(v[k].position, &pos[k], sizeof v[k].position);
          PackColor(col[k], v[k].color);
        }
        for (int k : {0, 1, 2, 0, 2, 3}) lineVertices.push_back(v[k]);
        ++stats.lineSegments;
      }
    }
  }
  Upload(GL_ARRAY_BUFFER, lineVbo, lineCapacity, lineVertices.data(),
         lineVertices.size() * sizeof(LineVertex));
}

// Appends the four corners of one quad to uiVertices. kind tells the shader what to draw: the
// callers pass 0 for plain colour, 1 for an image and 2 for a glyph. shape is null for glyphs,
// which leaves rounding, outline and fill at zero.
void Renderer::Impl::AddUiQuad(const UiItem& frame, glm::vec2 uv0, glm::vec2 uv1, glm::vec2 texMin,
                               glm::vec2 texMax, const glm::vec4& color, const UiItem* shape, float kind) {
  // (uv0, uv1): the quad in the frame item's units; the item's axes place it on the canvas.
  const glm::vec2 size = frame.max - frame.min;
  const glm::vec2 centre = size * 0.5f;
  // Corners and texture coordinates go round in the same order, which the index pattern in BuildUi
  // relies on.
  const glm::vec2 corners[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
  const glm::vec2 tex[4] = {texMin, {texMax.x, texMin.y}, texMax, {texMin.x, texMax.y}};
  for (int k = 0; k < 4; ++k) {
    UiVertex v{};
    // The point is placed by the axes, not just added. With min (100, 50) and axisX (2, 0), a
    // corner at u = 10 lands at x = 120.
    const glm::vec2 p = frame.min + corners[k].x * frame.axisX + corners[k].y * frame.axisY;
    v.position[0] = p.x;
    v.position[1] = p.y;
    v.uv[0] = tex[k].x;
    v.uv[1] = tex[k].y;
    PackColor(color, v.color);
    // Position from the item's centre in its own units, before the axes turn or scale it, with the
    // half size stored below. Corner radius and outline are in those same units.
    v.local[0] = corners[k].x - centre.x;
    v.local[1] = corners[k].y - centre.y;
    v.shape[0] = std::abs(centre.x);
    v.shape[1] = std::abs(centre.y);
    v.mode[0] = kind;
    v.radial[1] = 1.0f;
    // Taken from a member that BuildUi sets before each canvas's items, so quads must not be added
    // before that.
    v.canvas = uiCanvasSlot;
    if (shape) {
      v.shape[2] = std::max(shape->cornerRadius, 0.0f);
      v.shape[3] = std::max(shape->outline, 0.0f);
      v.mode[1] = static_cast<float>(shape->fill);
      v.mode[2] = std::clamp(shape->fillAmount, 0.0f, 1.0f);
      v.mode[3] = static_cast<float>(shape->fillOrigin);
      v.radial[0] = glm::radians(shape->radialStartDegrees);
      v.radial[1] = shape->fillClockwise ? 1.0f : -1.0f;
    }
    uiVertices.push_back(v);
  }
  ++stats.uiQuads;
}

// Turns canvases and items into one vertex buffer, a table of canvas matrices and a list of
// batches. It uploads all three kinds of data itself, so Render has only to bind and draw.
void Renderer::Impl::BuildUi(const RenderList& list, const glm::mat4& viewProj, const glm::vec3& cameraPos,
                             int width, int height) {
  (void)width;
  (void)height;
  uiVertices.clear();
  uiBatches.clear();
  canvasTable.clear();
  // World canvases far to near, then screen canvases in the order given.
  worldCanvasOrder.clear();
  for (uint32_t c = 0; c < list.canvases.size(); ++c) {
    const UiCanvas& canvas = list.canvases[c];
    const glm::vec3 d = glm::vec3(canvas.world[3]) - cameraPos;
    // Screen canvases get -1 and so follow every world canvas, in the order they were listed.
    worldCanvasOrder.push_back({canvas.worldSpace ? glm::dot(d, d) : -1.0f, c});
  }
  std::sort(worldCanvasOrder.begin(), worldCanvasOrder.end(), FarFirst);
  // Batches run across canvases: the quads stay in drawing order (canvases far to near, items in
  // list order), so one call blends exactly as one call per canvas did, and the only breaks left
  // are a texture change and the step from world canvases (depth-tested) to screen ones.
  for (const Sorted& entry : worldCanvasOrder) {
    const UiCanvas& canvas = list.canvases[entry.index];
    if (canvas.worldSpace) {
      canvasTable.push_back(viewProj * canvas.world);
    } else {
      // A canvas of zero size would divide by zero in the projection, so each side is at least 1
      // unit.
      const glm::vec2 size = glm::max(canvas.size, glm::vec2(1.0f));
      // Passing the height as bottom and 0 as top makes y run downwards. On a 1080 by 1920 canvas,
      // (0, 0) maps to the top-left corner (-1, 1) and (540, 960) to the middle.
      canvasTable.push_back(glm::orthoRH_NO(0.0f, size.x, size.y, 0.0f, -1.0f, 1.0f));
    }
    uiCanvasSlot = static_cast<float>(canvasTable.size() - 1);
    const uint32_t end =
        std::min<uint32_t>(canvas.firstItem + canvas.itemCount, static_cast<uint32_t>(list.uiItems.size()));
    for (uint32_t i = canvas.firstItem; i < end; ++i) {
      const UiItem& item = list.uiItems[i];
      // Applies to placed glyphs as well: although each has its own colour, an item alpha of 0
      // hides them all.
      if (item.color.w <= 0.0f) continue;
      GLuint texture = whiteTexture;
      const uint32_t firstQuad = static_cast<uint32_t>(uiVertices.size() / 4);
      const glm::vec2 size = item.max - item.min;
      if (item.kind == UiItemKind::Quad) {
        // An id that is unknown or already destroyed keeps the white texture, so the item still
        // draws in its colour.
        if (item.texture && item.texture <= textures.size() && textures[item.texture - 1])
          texture = textures[item.texture - 1];
        AddUiQuad(item, glm::vec2(0.0f), size, item.uvMin, item.uvMax, item.color, &item,
                  item.texture ? 1.0f : 0.0f);
      } else if (item.kind == UiItemKind::Text) {
        glyphs.clear();
        TextBlock block;
        // The layout works in item units from a zero corner. AddUiQuad adds the item's min and
        // axes afterwards, so text turns and scales with its item.
        block.min = glm::vec2(0.0f);
        block.max = size;
        block.fontSize = item.fontSize;
        block.color = item.color;
        block.align = item.align;
        block.valign = item.valign;
        block.wrap = item.wrap;
        block.bold = item.bold;
        // textOffset must lie within the list's text, since taking a substring from beyond the end
        // throws. A length that is too long is cut short.
        LayoutText(*font, list.TextOf(item), block, glyphs);
        for (const GlyphQuad& g : glyphs)
          AddUiQuad(item, g.min, g.max, g.uvMin, g.uvMax, g.color, nullptr, 2.0f);
      } else {
        const uint32_t endGlyph = std::min<uint32_t>(item.firstGlyph + item.glyphCount,
                                                     static_cast<uint32_t>(list.uiGlyphs.size()));
        for (uint32_t k = item.firstGlyph; k < endGlyph; ++k) {
          const UiGlyph& g = list.uiGlyphs[k];
          const Glyph& box = font->Find(g.codepoint, g.bold);
          // A glyph without a box, as a blank would be, adds no quad. The caller has already
          // placed the ones after it, so nothing shifts.
          if (box.size.x <= 0.0f || g.color.w <= 0.0f) continue;
          // The atlas stores offsets and sizes per em. At size 40, an offset of (0.1, -0.7) moves
          // the box 4 units right and 28 up from the pen.
          const glm::vec2 q0 = g.position + box.offset * g.size;
          AddUiQuad(item, q0, q0 + box.size * g.size, box.uvMin, box.uvMax, g.color, nullptr, 2.0f);
        }
      }
      const uint32_t quads = static_cast<uint32_t>(uiVertices.size() / 4) - firstQuad;
      // An item that drew nothing must not start a batch, or it would split two runs that could be
      // joined.
      if (!quads) continue;
      // Only the latest batch can take more quads, because joining an earlier one would change the
      // drawing order. Textures A, A, B, A make three batches. Quads are appended without gaps, so
      // raising the count is enough.
      if (!uiBatches.empty() && uiBatches.back().world == canvas.worldSpace &&
          uiBatches.back().texture == texture) {
        uiBatches.back().quadCount += quads;
      } else {
        uiBatches.push_back({canvas.worldSpace, texture, firstQuad, quads});
      }
    }
  }
  Upload(GL_ARRAY_BUFFER, uiVbo, uiCapacity, uiVertices.data(), uiVertices.size() * sizeof(UiVertex));
  UploadCanvasTable();
  const size_t quads = uiVertices.size() / 4;
  if (quads > uiIndexQuads) {
    // Grows to the need, to double the old size, or to 1024 quads, whichever is largest: 1500
    // quads after 1024 give 2048.
    uiIndexQuads = std::max<size_t>(quads, uiIndexQuads * 2);
    uiIndexQuads = std::max<size_t>(uiIndexQuads, 1024);
    std::vector<uint32_t> idx(uiIndexQuads * 6);
    for (size_t q = 0; q < uiIndexQuads; ++q) {
      const uint32_t b = static_cast<uint32_t>(q * 4);
      // Two triangles per quad over its four corners. Quad 2 starts at vertex 8 and uses 8, 9, 10
      // and 8, 10, 11.
      const uint32_t pattern[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::copy(pattern, pattern + 6, idx.begin() + q * 6);
    }
    // Binding an index buffer changes the bound vertex array. Without this line it would replace
    // the index buffer of whichever array the previous pass left bound.
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
  }
}

// Sends the canvas matrices to a float texture, so the number of canvases in one draw call is not
// bound by the uniform limits. It binds to the active texture unit and clears that binding at the
// end, so Render binds the table again for drawing.
void Renderer::Impl::UploadCanvasTable() {
  if (canvasTable.empty()) return;
  // Rounds up to whole rows: 300 canvases need (300 + 255) / 256 = 2.
  const int rows = static_cast<int>((canvasTable.size() + kCanvasesPerRow - 1) / kCanvasesPerRow);
  // Whole rows are sent; the padding past the last canvas is never read.
  canvasTable.resize(static_cast<size_t>(rows) * kCanvasesPerRow, glm::mat4(1.0f));
  glBindTexture(GL_TEXTURE_2D, canvasTexture);
  if (rows > canvasRows) {
    // Doubling keeps reallocations rare. The old contents are dropped, which does no harm because
    // the used rows are sent again every frame.
    canvasRows = std::max(rows, canvasRows * 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kCanvasesPerRow * 4, canvasRows, 0, GL_RGBA, GL_FLOAT,
                 nullptr);
  }
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kCanvasesPerRow * 4, rows, GL_RGBA, GL_FLOAT, canvasTable.data());
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Acts on the program in use, so glUseProgram has to come first. exposure is already the
// multiplier, not the value in stops.
void Renderer::Impl::SetFinish(const FinishUniforms& u, const RenderList& list, float exposure) {
  glUniform1f(u.exposure, exposure);
  glUniform3fv(u.cameraPos, 1, glm::value_ptr(list.camera.position));
  glUniform3fv(u.fogColor, 1, glm::value_ptr(list.settings.fogColor));
  glUniform2f(u.fog, list.settings.fogStart, list.settings.fogEnd);
}

// Draws one frame and leaves it in the framebuffer; showing it is up to the caller. The passes are
// ordered so that blended things find the opaque depth in place and the screen interface covers
// everything.
void Renderer::Impl::Render(const RenderList& list, int width, int height) {
  stats = {};
  // A window with no area would make the aspect ratio zero or a division by zero.
  width = std::max(width, 1);
  height = std::max(height, 1);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const glm::mat4 view = ViewMatrix(list.camera.position, list.camera.rotation);
  const glm::mat4 viewProj = ProjectionMatrix(list.camera, aspect) * view;
  const glm::vec3 cameraPos = list.camera.position;
  const Frustum frustum(viewProj);
  // One stop doubles: an exposure of 1 gives 2, -1 gives 0.5, and 0 leaves colours alone.
  const float exposure = std::exp2(list.settings.exposure);

  BuildInstances(list, frustum, cameraPos);
  const uint32_t transparentBase = bucketStart[kOpaqueBuckets];

  // Shadow pass: opaque casters only.
  const bool shadows = list.light.shadows && shadowSize > 0;
  glm::mat4 lightViewProj(1.0f);
  glFrontFace(GL_CW);  // the world's winding rule (see ViewMatrix)
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Clearing depth obeys this mask, so it must be on before either glClear below.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  int callsBefore = stats.drawCalls;
  // Adds the calls made since the last use to the given counter and moves the mark on. It must be
  // called at the end of each group, or that group's calls are credited to the next.
  auto countSince = [&](int& into) {
    into += stats.drawCalls - callsBefore;
    callsBefore = stats.drawCalls;
  };
  if (shadows) {
    lightViewProj = ShadowMatrix(list, aspect);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both sides of a surface go into the shadow map, so an open shape such as a plane casts a
    // shadow whichever side faces the light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more so on steep surfaces. Without it,
    // rounding would make lit surfaces shadow themselves in stripes.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(shadowLightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    // Visits only the buckets whose casts-shadow bit is set, with the coarse shapes, since a
    // silhouette needs less detail.
    for (int p = 0; p < kPrimitiveCount; ++p)
      for (int ds = 0; ds < 2; ++ds) {
        const int b = BucketOf(static_cast<Primitive>(p), ds, true);
        DrawPrimitiveRun(static_cast<Primitive>(p), bucketStart[b], bucketStart[b + 1] - bucketStart[b],
                         true);
      }
    for (const Sorted& r : runtimeOrder) {
      const RuntimeMeshDraw& d = list.runtimeMeshes[r.index];
      // Ids are checked at drawing time because a list may still name a mesh that has been
      // destroyed.
      if ((d.flags & (kDrawTransparent | kDrawNoShadow)) || d.mesh == 0 || d.mesh > runtimeMeshes.size())
        continue;
      if (runtimeMeshes[d.mesh - 1].alive) DrawRuntime(runtimeMeshes[d.mesh - 1], runtimeInstance[r.index]);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  countSince(stats.shadowDrawCalls);
  glViewport(0, 0, width, height);
  const glm::vec4& clear = list.settings.clearColor;
  glClearColor(clear.x, clear.y, clear.z, clear.w);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Opaque meshes.
  glUseProgram(litProgram);
  glUniformMatrix4fv(lit.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(lit.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
  const glm::vec3 toLight = -glm::normalize(list.light.direction);
  glUniform3fv(lit.toLight, 1, glm::value_ptr(toLight));
  // Colours arrive as sRGB and light has to be summed in linear terms; the power 2.2 approximates
  // the conversion. An sRGB value of 0.5 becomes about 0.22. Intensity is applied afterwards, so
  // it scales the light itself.
  const glm::vec3 lightColor = glm::pow(list.light.color, glm::vec3(2.2f)) * list.light.intensity;
  glUniform3fv(lit.lightColor, 1, glm::value_ptr(lightColor));
  const glm::vec3 sky = glm::pow(list.light.skyAmbient, glm::vec3(2.2f));
  const glm::vec3 ground = glm::pow(list.light.groundAmbient, glm::vec3(2.2f));
  glUniform3fv(lit.sky, 1, glm::value_ptr(sky));
  glUniform3fv(lit.ground, 1, glm::value_ptr(ground));
  glUniform1f(lit.shadowOn, shadows ? 1.0f : 0.0f);
  const float texel = shadowSize > 0 ? 1.0f / static_cast<float>(shadowSize) : 0.0f;
  glUniform2f(lit.shadowTexel, texel, texel);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  glUniform1i(lit.shadowMap, 0);
  SetFinish(lit.finish, list, exposure);
  {
    // Up to kMaxPointLights point lights, the ones nearest the camera first.
    std::array<glm::vec4, kMaxPointLights> positions{};  // xyz, range
    std::array<glm::vec3, kMaxPointLights> colors{};
    int count = 0;
    pointOrder.clear();
    for (uint32_t i = 0; i < list.pointLights.size(); ++i) {
      const PointLightDraw& p = list.pointLights[i];
      // Lights that could add nothing are dropped first, so they do not take one of the limited
      // places from a light that counts.
      if (p.intensity <= 0.0f || p.range <= 0.0f) continue;
      const glm::vec3 d = p.position - cameraPos;
      pointOrder.push_back({glm::dot(d, d), i});
    }
    std::sort(pointOrder.begin(), pointOrder.end(),
              [](const Sorted& a, const Sorted& b) { return a.distance < b.distance; });
    for (const Sorted& s : pointOrder) {
      if (count == kMaxPointLights) break;
      const PointLightDraw& p = list.pointLights[s.index];
      positions[count] = glm::vec4(p.position, p.range);
      colors[count] = glm::pow(p.color, glm::vec3(2.2f)) * p.intensity;
      ++count;
    }
    glUniform1i(lit.pointCount, count);
    glUniform4fv(lit.pointPosition, kMaxPointLights, glm::value_ptr(positions[0]));
    glUniform3fv(lit.pointColor, kMaxPointLights, glm::value_ptr(colors[0]));
  }
  // Single-sided buckets are drawn first with culling, then double-sided ones without, so the cull
  // state changes once rather than per primitive.
  for (int ds = 0; ds < 2; ++ds) {
    if (ds) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    }
    for (int p = 0; p < kPrimitiveCount; ++p) {
      // Casters and non-casters of one kind sit next to each other: one call for both.
      const int b = BucketOf(static_cast<Primitive>(p), ds, false);
      // From b to b + 2 covers the non-casting bucket and the casting one after it. For the very
      // last pair, b + 2 is the closing entry of bucketStart.
      DrawPrimitiveRun(static_cast<Primitive>(p), bucketStart[b], bucketStart[b + 2] - bucketStart[b]);
    }
  }
  // Used for the opaque and again for the transparent run-time meshes. Both go far to near, with
  // one call each, and set culling per mesh. Which face is culled was fixed above and is not set
  // again.
  auto drawRuntime = [&](bool wantTransparent) {
    for (const Sorted& r : runtimeOrder) {
      const RuntimeMeshDraw& d = list.runtimeMeshes[r.index];
      if (((d.flags & kDrawTransparent) != 0) != wantTransparent) continue;
      if (d.mesh == 0 || d.mesh > runtimeMeshes.size() || !runtimeMeshes[d.mesh - 1].alive) continue;
      if (d.flags & kDrawDoubleSided) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
      }
      DrawRuntime(runtimeMeshes[d.mesh - 1], runtimeInstance[r.index]);
    }
  };
  drawRuntime(false);
  countSince(stats.opaqueDrawCalls);

  // Transparent meshes, far to near, in runs of the same primitive and culling.
  glEnable(GL_BLEND);
  // Alpha has its own factors so the target gathers coverage: drawing alpha 0.5 over 0.5 leaves
  // 0.75. With the colour factors it would come out as 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent surfaces are still hidden by opaque ones but do not hide each other. Depth writes
  // stay off through the billboards, lines and interface until the end of the frame.
  glDepthMask(GL_FALSE);
  // Extends each run while primitive and culling match, so Box, Box, Sphere, Box takes three
  // calls. Joining the last Box to the first two would break the far-to-near order.
  for (size_t k = 0; k < transparent.size();) {
    const MeshDraw& first = list.meshes[transparent[k].index];
    const bool ds = first.flags & kDrawDoubleSided;
    size_t end = k + 1;
    while (end < transparent.size()) {
      const MeshDraw& d = list.meshes[transparent[end].index];
      if (d.primitive != first.primitive || bool(d.flags & kDrawDoubleSided) != ds) break;
      ++end;
    }
    if (ds) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
    }
    DrawPrimitiveRun(first.primitive, transparentBase + static_cast<uint32_t>(k),
                     static_cast<uint32_t>(end - k));
    k = end;
  }
  // These follow the transparent primitives as a group and are sorted among themselves.
  drawRuntime(true);
  // Billboards, ribbons and interface quads do not keep a winding order, so culling stays off for
  // the rest of the frame.
  glDisable(GL_CULL_FACE);
  countSince(stats.transparentDrawCalls);

  // Billboards: blended ones, then additive ones, all in one buffer.
  BuildBillboards(list, cameraPos);
  if (!billboards.empty()) {
    glUseProgram(billboardProgram);
    glUniformMatrix4fv(billboard.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    // The camera's own axes in the world. Spreading each quad along them makes it face the camera
    // without a matrix per billboard.
    const glm::vec3 right = list.camera.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 up = list.camera.rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    glUniform3fv(billboard.cameraRight, 1, glm::value_ptr(right));
    glUniform3fv(billboard.cameraUp, 1, glm::value_ptr(up));
    SetFinish(billboard.finish, list, exposure);
    glBindVertexArray(billboardVao);
    // The additive ones are all at the end of the order, so the first one found marks the split.
    size_t blended = 0;
    while (blended < billboardOrder.size() && !list.billboards[billboardOrder[blended].index].additive)
      ++blended;
    // Draws a stretch of billboards by moving the attribute pointers to its first record, as
    // BindInstanceAttributes does for meshes. The buffer is bound first because the pointers
    // capture it.
    auto draw = [&](size_t first, size_t count) {
      if (!count) return;
      glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
      const size_t base = first * sizeof(BillboardData);
      glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardData), reinterpret_cast<void*>(base));
      glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BillboardData),
                            reinterpret_cast<void*>(base + offsetof(BillboardData, color)));
      glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(BillboardData),
                            reinterpret_cast<void*>(base + offsetof(BillboardData, rotationShape)));
      glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(count));
      ++stats.drawCalls;
    };
    draw(0, blended);
    // Adds light to what is there and ignores order, which is why these were not sorted. The
    // blended mode is put back afterwards for the lines.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    draw(blended, billboardOrder.size() - blended);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }

  // Lines: blended, then additive.
  BuildLines(list, cameraPos);
  if (!lineVertices.empty()) {
    glUseProgram(lineProgram);
    glUniformMatrix4fv(line.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    SetFinish(line.finish, list, exposure);
    glBindVertexArray(lineVao);
    // Recounts what BuildLines wrote in its first pass: 6 vertices per segment, under the same
    // conditions. Whatever lies beyond this count is additive.
    size_t blendedVertices = 0;
    for (const LineDraw& l : list.lines)
      if (!l.additive && l.pointCount >= 2 && l.firstPoint + l.pointCount <= list.linePoints.size())
        blendedVertices += 6 * (l.loop ? l.pointCount : l.pointCount - 1);
    if (blendedVertices) {
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(blendedVertices));
      ++stats.drawCalls;
    }
    if (lineVertices.size() > blendedVertices) {
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(blendedVertices),
                   static_cast<GLsizei>(lineVertices.size() - blendedVertices));
      ++stats.drawCalls;
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
  }

  countSince(stats.effectDrawCalls);

  // Interface: world canvases depth-tested, then screen canvases on top.
  BuildUi(list, viewProj, cameraPos, width, height);
  if (!uiBatches.empty()) {
    glUseProgram(uiProgram);
    glBindVertexArray(uiVao);
    glUniform1i(uiImage, 0);
    glUniform1i(uiFont, 1);
    glUniform1i(uiCanvases, 2);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, canvasTexture);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    // Unit 0 is made active last because the loop binds each batch's image there; the font and the
    // canvas table stay on their units for all batches.
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& b : uiBatches) {
      // World canvases test against the scene's depth without writing it; screen canvases ignore
      // depth and cover everything drawn so far.
      if (b.world) {
        glEnable(GL_DEPTH_TEST);
      } else {
        glDisable(GL_DEPTH_TEST);
      }
      glBindTexture(GL_TEXTURE_2D, b.texture);
      // The offset is in bytes: a batch starting at quad 10 skips 60 indices, or 240 bytes.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<size_t>(b.firstQuad) * 6 * sizeof(uint32_t)));
      ++stats.drawCalls;
      ++stats.uiDrawCalls;
    }
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
  }

  // Puts back the state the next frame starts from. Unbinding the vertex array keeps later index
  // buffer bindings from altering it.
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  lastWidth = width;
  lastHeight = height;
  rendered = true;
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Frees the GL objects, so the context must still exist and be current when the renderer is
// destroyed.
Renderer::~Renderer() {
  if (impl_) impl_->Release();
}

// Returns null when Init fails, with the reason in error if one was given, after freeing whatever
// had been created. A renderer that is returned therefore always has a font and working programs.
std::unique_ptr<Renderer> Renderer::Create(const RendererOptions& options, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  if (!impl->Init(error)) {
    impl->Release();
    return nullptr;
  }
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

void Renderer::Render(const RenderList& list, int width, int height) { impl_->Render(list, width, height); }

const RenderStats& Renderer::Stats() const { return impl_->stats; }

// Blocks until the GPU has completed every command issued so far.
void Renderer::Finish() { glFinish(); }

// The reference is good for as long as the renderer lives.
const FontAtlas& Renderer::Font() const { return *impl_->font; }

// Makes an empty mesh and returns its id; it draws nothing until UpdateMesh gives it triangles.
// The first dead slot is reused, so an id can come back for another mesh after DestroyMesh.
MeshId Renderer::CreateMesh() {
  auto& meshes = impl_->runtimeMeshes;
  size_t slot = 0;
  while (slot < meshes.size() && meshes[slot].alive) ++slot;
  if (slot == meshes.size()) meshes.emplace_back();
  Impl::RuntimeMesh& m = meshes[slot];
  m = {};
  m.alive = true;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  // The same attribute layout as meshVao, so the lit and shadow programs can draw either. Each
  // mesh needs its own setup because this state belongs to its vertex array.
  for (GLuint a = 2; a <= 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  impl_->BindInstanceAttributes(0);
  glBindVertexArray(0);
  return static_cast<MeshId>(slot + 1);
}

// Replaces the mesh's whole geometry. An unknown or destroyed id is ignored. The GL buffer names
// stay the same, so the attribute setup from CreateMesh remains valid.
void Renderer::UpdateMesh(MeshId id, const MeshData& data) {
  if (id == 0 || id > impl_->runtimeMeshes.size() || !impl_->runtimeMeshes[id - 1].alive) return;
  Impl::RuntimeMesh& m = impl_->runtimeMeshes[id - 1];
  // Indices that point past the vertices would read garbage on some drivers: drop such triangles.
  std::vector<uint32_t>& indices = impl_->indexScratch;
  indices.clear();
  // Takes whole triangles only: with 7 indices the loop runs for t = 0 and 3, and the seventh is
  // left out.
  for (size_t t = 0; t + 2 < data.indices.size(); t += 3) {
    const uint32_t a = data.indices[t], b = data.indices[t + 1], c = data.indices[t + 2];
    if (a < data.vertices.size() && b < data.vertices.size() && c < data.vertices.size())
      indices.insert(indices.end(), {a, b, c});
  }
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_DYNAMIC_DRAW);
  // The mesh's vertex array is bound at this point, so binding the index buffer cannot disturb
  // another mesh.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_DYNAMIC_DRAW);
  glBindVertexArray(0);
  // Counts only the triangles that were kept. If none were, it is 0 and DrawRuntime skips the
  // mesh.
  m.indexCount = static_cast<GLsizei>(indices.size());
}

// Frees the buffers and clears the slot for reuse. Draws that still carry the id are skipped until
// CreateMesh hands the slot out again.
void Renderer::DestroyMesh(MeshId id) {
  if (id == 0 || id > impl_->runtimeMeshes.size() || !impl_->runtimeMeshes[id - 1].alive) return;
  Impl::RuntimeMesh& m = impl_->runtimeMeshes[id - 1];
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
  m = {};
}

// Uploads tightly packed rows of 4 bytes per pixel, so rgba must hold width * height * 4 bytes.
// There are no mip levels. The id is the first free slot plus one, so ids of destroyed textures
// return.
TextureId Renderer::CreateTexture(int width, int height, const uint8_t* rgba) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  auto& list = impl_->textures;
  for (size_t i = 0; i < list.size(); ++i)
    if (!list[i]) {
      list[i] = t;
      return static_cast<TextureId>(i + 1);
    }
  list.push_back(t);
  return static_cast<TextureId>(list.size());
}

void Renderer::DestroyTexture(TextureId id) {
  if (id == 0 || id > impl_->textures.size() || !impl_->textures[id - 1]) return;
  glDeleteTextures(1, &impl_->textures[id - 1]);
  // A zero marks the slot as free for CreateTexture and makes BuildUi fall back to white for items
  // that still use the id.
  impl_->textures[id - 1] = 0;
}

// Copies the last frame out as RGBA with the top row first. Returns false, leaving the outputs
// untouched, if nothing was rendered yet. It reads the current framebuffer, so call it after
// Render and before the window's buffers are swapped.
bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (!impl_->rendered) return false;
  width = impl_->lastWidth;
  height = impl_->lastHeight;
  const size_t row = static_cast<size_t>(width) * 4;
  rgba.resize(row * height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run bottom to top.
  std::vector<uint8_t> swap(row);
  // Swaps rows from the outside in. With 5 rows it swaps 0 with 4 and 1 with 3, and the middle one
  // stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + y * row;
    uint8_t* b = rgba.data() + (height - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  // The window's alpha is meaningless in a picture: make it opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

// Describes the GL driver as renderer and version. glGetString gives null when it fails, for
// example without a context, and a question mark is put in that place.
std::string Renderer::DriverDescription() const {
  auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return str(GL_RENDERER) + ", " + str(GL_VERSION);
}

// Writes RGBA pixels, first row at the top, as ReadPixels delivers them. Returns false with a
// reason in error, if given, when the picture is empty or too short for its size or the file
// cannot be written.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
              std::string* error) {
  // The cast makes the product size_t, so large pictures do not overflow int. The signs were
  // checked before it, since a negative width would turn into a huge number.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    if (error) *error = "no picture to write";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = path + ": cannot write the PNG file";
    return false;
  }
  return true;
}

}  // namespace engine
