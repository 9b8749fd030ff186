/*
 * Renders a Retained Mode scene through OpenGL ES 3 to give a reference picture for the
 * rasterizer. A scene graph is flattened into world matrices, lights and per-corner vertex data,
 * then uploaded once by load(); place() later swaps only placement, lights and view volume.
 * Drawing shifts the front plane for each jitter point, sums the weighted passes into an
 * accumulation texture and box-filters that into an output texture. The constructor makes the EGL
 * context current and later calls rely on that, so they belong on the same thread, after ok() is
 * true and load() has run.
 */
#include "engine/render/tests/gl_reference_fixture.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace glref {

using namespace platform::d3d;

namespace {

// Walks the frame tree depth first, appending each frame's lights and visuals in world
// coordinates. Matrices act on row vectors, so a child's world matrix is its local matrix times
// its parent's: row 3 holds the position and row 2 the direction of the z axis. The visiting order
// fixes the mesh order, which place() relies on when it pairs meshes by index.
void gather(const Frame& f, const Matrix4& parent, GlScene& s) {
  const Matrix4 world = f.local() * parent;
  for (const auto& l : f.lights()) {
    const ColourF c = l->colour();
    // Ambient lights have no place or direction, so they add up into one colour; several may push
    // a channel past 1, which the vertex shader clamps.
    if (l->type() == D3DRMLIGHT_AMBIENT) {
      s.ambient[0] += c.r;
      s.ambient[1] += c.g;
      s.ambient[2] += c.b;
    } else if (l->type() == D3DRMLIGHT_DIRECTIONAL) {
      // Normalized because a scaled frame would lengthen its z axis.
      const Vec3 d = normalize(Vec3{world.m[2][0], world.m[2][1], world.m[2][2]});
      s.directional.push_back({{d.x, d.y, d.z}, {c.r, c.g, c.b}});
    } else {
      s.point.push_back({{world.m[3][0], world.m[3][1], world.m[3][2]}, {c.r, c.g, c.b}});
    }
  }
  for (const auto& v : f.visuals()) {
    GlMesh m;
    const auto& corners = v->corners();
    // A corner indexes its vertex and its normal separately, while GL takes one index for all
    // attributes. Each corner therefore becomes a GL vertex of its own, and the triangle list is
    // used as indices into these corners.
    for (const Corner& c : corners) {
      const Vec3 p = v->vertices()[c.vertex], n = v->normals()[c.normal];
      m.positions.insert(m.positions.end(), {p.x, p.y, p.z});
      m.normals.insert(m.normals.end(), {n.x, n.y, n.z});
    }
    m.triangles = v->triangles();
    m.world = world;
    // The colour is packed as 0xAARRGGBB: 0xFF804020 gives red 128/255, green 64/255, blue 32/255
    // and alpha 1.
    const std::uint32_t argb = v->colour();
    m.colour[0] = float((argb >> 16) & 0xFF) / 255.0f;
    m.colour[1] = float((argb >> 8) & 0xFF) / 255.0f;
    m.colour[2] = float(argb & 0xFF) / 255.0f;
    m.colour[3] = float(argb >> 24) / 255.0f;
    const Material* mat = v->material().get();
    m.specular[0] = mat ? mat->specular().r : 0;
    m.specular[1] = mat ? mat->specular().g : 0;
    m.specular[2] = mat ? mat->specular().b : 0;
    // Power 0, also used when there is no material, makes the shader skip the highlight.
    m.power = mat ? mat->power() : 0;
    s.meshes.push_back(std::move(m));
  }
  for (const auto& c : f.children()) gather(*c, world, s);
}

// Lighting is worked out per vertex, in world coordinates. Diffuse light is clamped before it
// scales the colour, while the highlight travels in its own varying, so the two are interpolated
// apart and added per pixel. A light behind the surface gives neither. The light arrays hold four
// entries, matching the limit in draw_pass.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 nrm;
uniform mat4 uWorld;
uniform mat3 uNormal;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform int uNumDir;
uniform int uNumPoint;
uniform vec3 uDirV[4];
uniform vec3 uDirC[4];
uniform vec3 uPtV[4];
uniform vec3 uPtC[4];
uniform vec4 uColour;
uniform vec3 uSpec;
uniform float uPower;
uniform bool uLit;
out vec3 vCol;
out vec3 vSpec;
void light(vec3 n, vec3 v, vec3 l, vec3 c, bool hasSpec, inout vec3 d, inout vec3 s) {
  float ndl = dot(n, l);
  if (ndl <= 0.0) return;
  d += c * ndl;
  if (!hasSpec) return;
  float nh = dot(n, normalize(l + v));
  if (nh > 0.0) s += c * pow(nh, uPower);
}
void main() {
  vec4 wp = uWorld * vec4(pos, 1.0);
  gl_Position = uViewProj * wp;
  vec3 d = vec3(1.0);
  vec3 s = vec3(0.0);
  if (uLit) {
    vec3 n = normalize(uNormal * nrm);
    vec3 v = normalize(uEye - wp.xyz);
    bool hasSpec = uPower > 0.0 && (uSpec.r > 0.0 || uSpec.g > 0.0 || uSpec.b > 0.0);
    d = uAmbient;
    for (int i = 0; i < uNumDir; ++i) light(n, v, normalize(-uDirV[i]), uDirC[i], hasSpec, d, s);
    for (int i = 0; i < uNumPoint; ++i) light(n, v, normalize(uPtV[i] - wp.xyz), uPtC[i], hasSpec, d, s);
  }
  vCol = uColour.rgb * clamp(d, 0.0, 1.0);
  vSpec = uSpec * s;
}
)";

// The sum is clamped after interpolation. Alpha is written as 1, so a mesh's own alpha has no
// effect on the picture.
const char* kFragment = R"(#version 300 es
precision highp float;
in vec3 vCol;
in vec3 vSpec;
out vec4 outColour;
void main() { outColour = vec4(clamp(vCol + vSpec, 0.0, 1.0), 1.0); }
)";

// Makes one triangle that covers the whole viewport without any vertex buffer: vertex numbers 0, 1
// and 2 give the clip positions (-1, -1), (3, -1) and (-1, 3).
const char* kQuadVertex = R"(#version 300 es
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Reads the texel at the fragment's own position, which works because the pass and accumulation
// textures have the same size. The sum itself is made by additive blending in draw().
const char* kAccumulate = R"(#version 300 es
precision highp float;
uniform sampler2D uPass;
uniform float uWeight;
out vec4 outColour;
void main() { outColour = texelFetch(uPass, ivec2(gl_FragCoord.xy), 0) * uWeight; }
)";

// Averages the uScale x uScale block that belongs to one output pixel: at scale 3, pixel (2, 1)
// takes texels 6 to 8 across and 3 to 5 up.
const char* kDownsample = R"(#version 300 es
precision highp float;
uniform sampler2D uAcc;
uniform int uScale;
out vec4 outColour;
void main() {
  ivec2 base = ivec2(gl_FragCoord.xy) * uScale;
  vec4 sum = vec4(0.0);
  for (int j = 0; j < uScale; ++j)
    for (int i = 0; i < uScale; ++i) sum += texelFetch(uAcc, base + ivec2(i, j), 0);
  outColour = sum / float(uScale * uScale);
}
)";

// On failure the compiler's log goes into `why`, which the constructor later tests for being
// empty; on success `why` is left alone, so an earlier message survives.
GLuint compile(GLenum type, const char* src, std::string& why) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    why = log;
  }
  return s;
}

GLuint program(const char* vs, const char* fs, std::string& why) {
  GLuint p = glCreateProgram();
  glAttachShader(p, compile(GL_VERTEX_SHADER, vs, why));
  glAttachShader(p, compile(GL_FRAGMENT_SHADER, fs, why));
  glLinkProgram(p);
  return p;
}

// Row-vector matrices stored row by row have the same layout as GL's column-vector matrices stored
// column by column, so no transpose is asked for. The translation in m[3][0..2] lands in
// a[12..14], GL's fourth column.
void upload4(GLint loc, const Matrix4& m) {
  float a[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) a[4 * i + j] = m.m[i][j];
  glUniformMatrix4fv(loc, 1, GL_FALSE, a);
}

}  // namespace

GlScene scene_from(Frame& root, Viewport& viewport, bool lighting) {
  GlScene s;
  gather(root, Matrix4::identity(), s);
  const ColourF bg = root.background();
  s.background[0] = bg.r;
  s.background[1] = bg.g;
  s.background[2] = bg.b;
  const Matrix4 cam = viewport.camera().world();
  // The view matrix undoes the camera's placement, taking world coordinates to camera coordinates.
  s.view = cam.affine_inverse();
  s.eye[0] = cam.m[3][0];
  s.eye[1] = cam.m[3][1];
  s.eye[2] = cam.m[3][2];
  s.front = viewport.GetFront();
  s.back = viewport.GetBack();
  viewport.GetPlane(&s.plane);
  s.lighting = lighting;
  return s;
}

struct GlReference::Impl {
  EGLDisplay dpy = EGL_NO_DISPLAY;
  EGLContext ctx = EGL_NO_CONTEXT;
  GLuint scene = 0, accumulate = 0, downsample = 0;
  GlScene data;
  struct Buffers {
    GLuint vao = 0, vbo[2] = {}, ibo = 0;
    GLsizei count = 0;
  };
  // Parallel to data.meshes: entry k holds the buffers for mesh k, whose matrix and colours stay
  // in `data`.
  std::vector<Buffers> meshes;
  GLuint passFbo = 0, passTex = 0, passDepth = 0, accFbo = 0, accTex = 0, outFbo = 0, outTex = 0;
  int bw = 0, bh = 0, ow = 0, oh = 0;
  GLuint quadVao = 0;
  Accumulation accumulation = Accumulation::HalfFloat;
  // False forces size() to allocate again though the dimensions are unchanged, because the
  // accumulation texture's format may differ.
  bool sized_for_accumulation = false;

  void size(int w, int h, int s) {
    // Both sizes are compared, since 100 x 60 at scale 3 and 300 x 180 at scale 1 share the pass
    // size but not the output size.
    if (bw == w * s && bh == h * s && ow == w && oh == h && sized_for_accumulation) return;
    sized_for_accumulation = true;
    bw = w * s;
    bh = h * s;
    ow = w;
    oh = h;
    auto tex = [](GLuint& t, GLenum internal, int w2, int h2, GLenum format, GLenum type) {
      if (!t) glGenTextures(1, &t);
      glBindTexture(GL_TEXTURE_2D, t);
      glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), w2, h2, 0, format, type, nullptr);
      // The default minifying filter wants mipmaps; with only level 0 present the texture would be
      // incomplete and texelFetch could not read it.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    };
    tex(passTex, GL_RGBA8, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE);
    if (accumulation == Accumulation::HalfFloat) tex(accTex, GL_RGBA16F, bw, bh, GL_RGBA, GL_HALF_FLOAT);
    else tex(accTex, GL_RGBA8, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE);
    tex(outTex, GL_RGBA8, ow, oh, GL_RGBA, GL_UNSIGNED_BYTE);
    if (!passDepth) glGenRenderbuffers(1, &passDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, passDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, bw, bh);
    auto fbo = [](GLuint& f, GLuint t, GLuint depth) {
      if (!f) glGenFramebuffers(1, &f);
      glBindFramebuffer(GL_FRAMEBUFFER, f);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t, 0);
      if (depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    };
    // Only scene passes need depth; the two full-screen steps write every pixel once per draw.
    fbo(passFbo, passTex, passDepth);
    fbo(accFbo, accTex, 0);
    fbo(outFbo, outTex, 0);
  }

  // Draws the whole scene once through `plane` into the pass framebuffer, which stays bound
  // afterwards. Depth and culling state is set on each call because draw() switches it off between
  // passes.
  void draw_pass(const Plane& plane, int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, passFbo);
    glViewport(0, 0, w, h);
    glClearColor(data.background[0], data.background[1], data.background[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the stand-in keeps faces that are clockwise on screen
    glUseProgram(scene);
    // The stand-in's projection: the plane's larger side spans the larger side of the picture.
    const float m = float(std::max(w, h));
    // For a 300 x 200 picture and a plane from -1 to 1 both ways, kx is 1 and ky is 1.5, so only
    // the heights between -2/3 and 2/3 at the front plane are visible and pixels stay square.
    const float kx = 2.0f * m / ((plane.right - plane.left) * float(w));
    const float ky = 2.0f * m / ((plane.top - plane.bottom) * float(h));
    const float cx = (plane.left + plane.right) * 0.5f, cy = (plane.bottom + plane.top) * 0.5f;
    // Maps depth to GL's range: a point at the front distance gets z/w = -1 and one at the back
    // distance +1, with w equal to the camera-space z. Front and back must differ.
    const float kz = data.back / (data.back - data.front);
    Matrix4 p;
    p.m[0][0] = data.front * kx;
    p.m[1][1] = data.front * ky;
    p.m[2][0] = -cx * kx;
    p.m[2][1] = -cy * ky;
    p.m[2][2] = 2 * kz - 1;
    p.m[2][3] = 1;
    p.m[3][2] = -2 * data.front * kz;
    p.m[3][3] = 0;
    // View comes first for row vectors. The world matrix is uploaded apart from this product
    // because the shader lights in world coordinates.
    upload4(glGetUniformLocation(scene, "uViewProj"), data.view * p);
    glUniform3fv(glGetUniformLocation(scene, "uEye"), 1, data.eye);
    glUniform3fv(glGetUniformLocation(scene, "uAmbient"), 1, data.ambient);
    glUniform1i(glGetUniformLocation(scene, "uLit"), data.lighting ? 1 : 0);
    // Lights past the fourth of a kind are left out, as the uniform arrays end there.
    const int nd = std::min<int>(4, int(data.directional.size())), np = std::min<int>(4, int(data.point.size()));
    glUniform1i(glGetUniformLocation(scene, "uNumDir"), nd);
    glUniform1i(glGetUniformLocation(scene, "uNumPoint"), np);
    for (int i = 0; i < nd; ++i) {
      glUniform3fv(glGetUniformLocation(scene, ("uDirV[" + std::to_string(i) + "]").c_str()), 1, data.directional[i].v);
      glUniform3fv(glGetUniformLocation(scene, ("uDirC[" + std::to_string(i) + "]").c_str()), 1,
                   data.directional[i].colour);
    }
    for (int i = 0; i < np; ++i) {
      glUniform3fv(glGetUniformLocation(scene, ("uPtV[" + std::to_string(i) + "]").c_str()), 1, data.point[i].v);
      glUniform3fv(glGetUniformLocation(scene, ("uPtC[" + std::to_string(i) + "]").c_str()), 1, data.point[i].colour);
    }
    for (std::size_t k = 0; k < meshes.size(); ++k) {
      const GlMesh& mesh = data.meshes[k];
      upload4(glGetUniformLocation(scene, "uWorld"), mesh.world);
      // Normals need the inverse transpose of the world matrix to stay perpendicular under uneven
      // scaling: stretching x by 2 halves a normal's x before the shader normalizes it. The loop
      // writes the inverse so that GL's column order yields that matrix.
      const Matrix4 inv = mesh.world.affine_inverse();
      float n[9];
      for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) n[3 * c + r] = inv.m[r][c];
      glUniformMatrix3fv(glGetUniformLocation(scene, "uNormal"), 1, GL_FALSE, n);
      glUniform4fv(glGetUniformLocation(scene, "uColour"), 1, mesh.colour);
      glUniform3fv(glGetUniformLocation(scene, "uSpec"), 1, mesh.specular);
      glUniform1f(glGetUniformLocation(scene, "uPower"), mesh.power);
      glBindVertexArray(meshes[k].vao);
      glDrawElements(GL_TRIANGLES, meshes[k].count, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
  }
};

GlReference::GlReference() : impl_(std::make_unique<Impl>()) {
  // Mesa's software rasterizer, whatever hardware the machine has.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  // The final 0 keeps a value already present in the environment. Both variables are set ahead of
  // the EGL calls, so that they are in place when Mesa chooses a driver.
  setenv("GALLIUM_DRIVER", "llvmpipe", 0);
  auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getDisplay) {
    why_ = "no eglGetPlatformDisplayEXT";
    return;
  }
  Impl& d = *impl_;
  d.dpy = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (d.dpy == EGL_NO_DISPLAY || !eglInitialize(d.dpy, nullptr, nullptr)) {
    why_ = "no surfaceless EGL display";
    return;
  }
  eglBindAPI(EGL_OPENGL_ES_API);
  // The surface type defaults to window support; 0 asks for none, since all drawing goes to
  // framebuffer objects.
  const EGLint attrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
  EGLConfig cfg;
  EGLint n = 0;
  if (!eglChooseConfig(d.dpy, attrs, &cfg, 1, &n) || n < 1) {
    why_ = "no ES3 config";
    return;
  }
  const EGLint ctxAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
  d.ctx = eglCreateContext(d.dpy, cfg, EGL_NO_CONTEXT, ctxAttrs);
  if (d.ctx == EGL_NO_CONTEXT || !eglMakeCurrent(d.dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, d.ctx)) {
    why_ = "no ES3 context";
    return;
  }
  d.scene = program(kVertex, kFragment, why_);
  d.accumulate = program(kQuadVertex, kAccumulate, why_);
  d.downsample = program(kQuadVertex, kDownsample, why_);
  glGenVertexArrays(1, &d.quadVao);
  // The three programs share why_, so one failed shader compile is enough to leave ok_ false.
  ok_ = why_.empty();
}

GlReference::~GlReference() {
  if (impl_->dpy != EGL_NO_DISPLAY) {
    // The context is released first because destroying a current context is put off until it is no
    // longer current.
    eglMakeCurrent(impl_->dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (impl_->ctx != EGL_NO_CONTEXT) eglDestroyContext(impl_->dpy, impl_->ctx);
    eglTerminate(impl_->dpy);
  }
}

std::string GlReference::renderer() const {
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return r ? r : "";
}

void GlReference::load(const GlScene& scene) {
  Impl& d = *impl_;
  d.data = scene;
  d.meshes.clear();
  for (const GlMesh& m : scene.meshes) {
    Impl::Buffers b;
    glGenVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    glGenBuffers(2, b.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.positions.size() * 4), m.positions.data(), GL_STATIC_DRAW);
    // The attribute pointer captures the buffer bound to GL_ARRAY_BUFFER at this moment, so each
    // bind must come before its pointer call.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo[1]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.normals.size() * 4), m.normals.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(1);
    glGenBuffers(1, &b.ibo);
    // The index buffer binding is stored in the vertex array, so this must happen while b.vao is
    // bound; draw_pass then binds only the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.triangles.size() * 4), m.triangles.data(), GL_STATIC_DRAW);
    b.count = GLsizei(m.triangles.size());
    d.meshes.push_back(b);
  }
  glBindVertexArray(0);
}

std::vector<std::uint8_t> bgr_top_down(const std::vector<std::uint8_t>& rgba, int width, int height) {
  std::vector<std::uint8_t> bgr(std::size_t(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // GL's first row is the bottom one: with height 40, output row 0 reads source row 39.
      const std::uint8_t* s = &rgba[(std::size_t(height - 1 - y) * width + x) * 4];
      std::uint8_t* o = &bgr[(std::size_t(y) * width + x) * 3];
      o[0] = s[2];
      o[1] = s[1];
      o[2] = s[0];
    }
  return bgr;
}

// Leaves the vertex buffers, mesh colours, materials, background and lighting switch as load() set
// them. Surplus meshes on either side are ignored.
void GlReference::place(const GlScene& s) {
  GlScene& d = impl_->data;
  for (std::size_t k = 0; k < s.meshes.size() && k < d.meshes.size(); ++k) d.meshes[k].world = s.meshes[k].world;
  std::copy_n(s.ambient, 3, d.ambient);
  d.directional = s.directional;
  d.point = s.point;
  d.view = s.view;
  std::copy_n(s.eye, 3, d.eye);
  d.front = s.front;
  d.back = s.back;
  d.plane = s.plane;
}

void GlReference::set_accumulation(Accumulation a) {
  if (impl_->accumulation == a) return;
  impl_->accumulation = a;
  impl_->sized_for_accumulation = false;
}

std::vector<std::uint8_t> GlReference::render(int width, int height, int scale,
                                              const std::vector<std::pair<double, double>>& jitter, bool read_back) {
  std::vector<std::uint8_t> bgr;
  if (!read_back) {
    draw(width, height, scale, jitter);
    // Without a read-back nothing else would wait for the GPU, so this makes the call last until
    // the drawing is done. The returned vector is empty.
    glFinish();
    return bgr;
  }
  std::vector<std::uint8_t> rgba;
  render_into(width, height, scale, jitter, rgba);
  return bgr_top_down(rgba, width, height);
}

void GlReference::render_into(int width, int height, int scale, const std::vector<std::pair<double, double>>& jitter,
                              std::vector<std::uint8_t>& rgba) {
  const unsigned result = draw(width, height, scale, jitter);
  rgba.resize(std::size_t(width) * height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, result);
  // Four-byte pixels meet GL's default row alignment of 4, so rows arrive without padding at any
  // width.
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

unsigned GlReference::draw(int width, int height, int scale, const std::vector<std::pair<double, double>>& jitter) {
  Impl& d = *impl_;
  d.size(width, height, scale);
  const int bw = width * scale, bh = height * scale;
  const float m = float(std::max(bw, bh));
  const Plane pl = d.data.plane;
  GLuint result = d.passFbo;
  // A single unshifted pass at scale 1 already is the final picture, so it skips accumulation and
  // filtering and is read from the pass framebuffer.
  if (jitter.size() == 1 && scale == 1 && jitter[0].first == 0 && jitter[0].second == 0) {
    d.draw_pass(pl, bw, bh);
  } else {
    const float weight = 1.0f / float(jitter.size());
    glBindFramebuffer(GL_FRAMEBUFFER, d.accFbo);
    glViewport(0, 0, bw, bh);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    for (const auto& j : jitter) {
      // Jitter is in pixels of the large picture. Moving the plane by -j / m of its extent moves
      // the image by +j pixels, as kx in draw_pass holds the same m; shifting both edges alike
      // keeps the scale unchanged.
      const float sx = float(j.first) / m * (pl.right - pl.left), sy = float(j.second) / m * (pl.top - pl.bottom);
      d.draw_pass(Plane{pl.left - sx, pl.right - sx, pl.bottom - sy, pl.top - sy}, bw, bh);
      // The pass texture is about to be sampled, so it must no longer be the one drawn into.
      glBindFramebuffer(GL_FRAMEBUFFER, d.accFbo);
      glDisable(GL_DEPTH_TEST);
      // The full-screen triangle runs counter-clockwise, and draw_pass makes clockwise the front
      // face, so culling would drop it.
      glDisable(GL_CULL_FACE);
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE);
      glUseProgram(d.accumulate);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, d.passTex);
      glUniform1i(glGetUniformLocation(d.accumulate, "uPass"), 0);
      glUniform1f(glGetUniformLocation(d.accumulate, "uWeight"), weight);
      glBindVertexArray(d.quadVao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      // draw_pass does not touch blending; left on, it would add the next scene pass onto its
      // background.
      glDisable(GL_BLEND);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, d.outFbo);
    glViewport(0, 0, width, height);
    glUseProgram(d.downsample);
    glBindTexture(GL_TEXTURE_2D, d.accTex);
    glUniform1i(glGetUniformLocation(d.downsample, "uAcc"), 0);
    glUniform1i(glGetUniformLocation(d.downsample, "uScale"), scale);
    glBindVertexArray(d.quadVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    result = d.outFbo;
  }
  return result;
}

}  // namespace glref
