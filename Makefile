# The README's commands. Each does its own set-up on a fresh Debian machine.
JOBS ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-san
BENCH_BUILD ?= build-bench
FUZZ_SECONDS ?= 30
# Each phase's build and test steps say how long they took; make test sums
# them up on its last lines.
TIMED = scripts/timed
TIMES_FILE = $(CURDIR)/.make-test-times

.PHONY: demo test deps checks build unit sanitize fuzz bench clean

# Each phase runs even when an earlier one failed; the last line sums them up
# and the status is non-zero when any failed.
TEST_PHASES = checks:checks unit:unit sanitizer:sanitize tsan:tsan fuzz:fuzz

test: deps
	@start=$$(date +%s); rm -f $(TIMES_FILE); \
	summary=""; failed=0; \
	for p in $(TEST_PHASES); do \
	  if ORVELA_TIMES=$(TIMES_FILE) $(MAKE) --no-print-directory $${p#*:}; then result=pass; else result=FAIL; failed=1; fi; \
	  summary="$$summary$${summary:+, }$${p%%:*} $$result"; \
	done; \
	scripts/phase-times $(TIMES_FILE) $$start; \
	echo "make test: $$summary"; \
	exit $$failed

deps:
	scripts/install-deps

# The product's main job: the built library loaded as each format's host
# loads it (the VST3 bundle through ModuleEntry, Orvela.so through
# VSTPluginMain), the product created and a signal rendered offline through
# both. The input and each format's output go to $(BUILD)/demo/; the status
# is non-zero when a format does not load or render or the outputs differ.
# INPUT=file.wav renders that file in place of the generated 10 s signal.
# Then the product's editor is rendered headless at its default size, no
# window shown, into $(BUILD)/demo/editor.png. Last the host opens the
# editor in an X11 window of its own through each format, its own loop
# serving it while the signal plays, and prints what it checked; the
# windows' pictures go to $(BUILD)/demo/editor-vst3.png and editor-vst2.png.
# It runs on $(DISPLAY), or on a virtual server of its own when none is set.
INPUT ?=
DEMO_BUNDLE = $(BUILD)/Orvela.vst3
DEMO_FORMATS = --vst3 $(DEMO_BUNDLE) --vst2 $(DEMO_BUNDLE)/Contents/x86_64-linux/Orvela.so \
  $(if $(INPUT),--input "$(INPUT)") --out $(BUILD)/demo

demo: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target orvela-host orvela_bundle orvela-editor-snapshot
	$(BUILD)/tools/orvela-host $(DEMO_FORMATS)
	$(BUILD)/tools/orvela-editor-snapshot $(BUILD)/demo/editor.png
	scripts/with-display $(BUILD)/tools/orvela-host --editor $(DEMO_FORMATS) \
	  --reference $(BUILD)/demo/editor.png

# Every program, the benchmarks of bench/ among them: the unit phase builds
# them (make bench runs them) so that a benchmark that no longer builds fails it.
build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELA_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

# Fast checks of the sources themselves: no folder includes a later
# subsystem's, and the generated tables match their generators. The link
# check (scripts/check-links) reads the built objects, so it runs in the unit
# phase as the framework_links test.
checks:
	@$(TIMED) checks run sh -c 'status=0; scripts/check-includes || status=1; scripts/check-tables || status=1; exit $$status'

unit: deps
	$(TIMED) unit build $(MAKE) --no-print-directory build
	$(TIMED) unit test ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Second build folder under AddressSanitizer and UndefinedBehaviorSanitizer,
# built with clang so that the fuzz phase links its targets against the same
# framework; the first report stops the run.
SAN_CONFIGURE = cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVELA_SANITIZE=ON \
  -DORVELA_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
sanitize: deps
	$(SAN_CONFIGURE)
	$(TIMED) sanitizer build cmake --build $(SAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	$(TIMED) sanitizer test ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# ThreadSanitizer phase: a third build folder of its own, the whole suite run
# under it; every report (a data race, a lock order inversion, a misused
# mutex) fails its test. The allocation-failure tests run in the other
# phases: ThreadSanitizer keeps the malloc family to itself.
TSAN_BUILD ?= build-tsan
.PHONY: tsan
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVELA_TSAN=ON
	$(TIMED) tsan build cmake --build $(TSAN_BUILD) -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1:exitcode=66:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan.supp \
	$(TIMED) tsan test ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -E AllocationFailure

# The libFuzzer targets, built in the sanitizer folder against its framework,
# each run for FUZZ_SECONDS on a copy of its seed corpus (target:corpus
# folder), JOBS of them at a time.
FUZZ_TARGETS = \
  xml_parser_fuzz:xml \
  nbx_reader_fuzz:nbx \
  document_loader_fuzz:document \
  resource_library_fuzz:library \
  large_library_fuzz:large \
  expression_parser_fuzz:expression \
  http_reply_fuzz:http \
  url_text_fuzz:url \
  value_settings_fuzz:values \
  parameter_store_fuzz:parameters \
  midi_events_fuzz:midi \
  state_loader_fuzz:state \
  product_state_fuzz:productstate \
  equalizer_bands_fuzz:equalizer \
  level_detector_fuzz:detector \
  audio_file_fuzz:audio \
  nimg_reader_fuzz:nimg \
  png_reader_fuzz:png \
  font_cache_fuzz:fontcache \
  style_settings_fuzz:stylesettings \
  style_definition_fuzz:styledefinition \
  textured_style_fuzz:texturedstyle \
  gpu_settings_fuzz:gpu \
  jpeg_reader_fuzz:jpeg \
  tga_reader_fuzz:tga \
  module_settings_fuzz:modules \
  link_list_fuzz:links \
  modulator_settings_fuzz:modulators \
  analyzer_settings_fuzz:analyzer \
  sync_panel_fuzz:sync \
  multiparameter_fuzz:multiparameters \
  preset_store_fuzz:presets \
  random_preset_fuzz:randompreset \
  preset_clipboard_fuzz:clipboard \
  color_presets_fuzz:colorpresets \
  clipboard_paste_fuzz:clipboardpaste \
  preset_import_fuzz:presetimport \
  preset_tree_state_fuzz:presettree \
  preset_file_fuzz:presetfile \
  preset_backup_fuzz:presetbackup \
  arp_settings_fuzz:arp \
  modulation_settings_fuzz:modulation \
  generator_settings_fuzz:generator \
  multiband_settings_fuzz:multiband \
  midi_bindings_fuzz:bindings \
  wav_reader_fuzz:wav \
  alpha_mask_fuzz:mask \
  stretch_blits_fuzz:stretch \
  frames_fuzz:frames \
  shape_primitives_fuzz:shapes \
  vst2_chunk_fuzz:vst2chunk \
  vst3_state_fuzz:vst3 \
  aax_chunk_fuzz:aax \
  modular_state_fuzz:modular \
  product_vst3_state_fuzz:productstate \
  product_vst2_chunk_fuzz:productstate \
  product_aax_chunk_fuzz:productstate \
  product_preset_file_fuzz:productpreset \
  settings_file_fuzz:settings \
  gui_description_fuzz:description \
  window_state_fuzz:windowstate \
  selector_state_fuzz:selectorstate \
  gui_value_fuzz:guivalues \
  markup_fuzz:markup \
  help_html_fuzz:helphtml \
  skin_controls_fuzz:skincontrols \
  editor_gui_fuzz:editorgui \
  tree_state_fuzz:treestate \
  dirsettings_fuzz:dirsettings \
  favourites_fuzz:favourites \
  file_window_state_fuzz:filewindow \
  time_graph_settings_fuzz:timegraph \
  graph_editor_state_fuzz:graphstate \
  step_preset_fuzz:steppreset \
  tuner_settings_fuzz:tunersettings \
  signal_editor_state_fuzz:signaleditor \
  envelope_csv_fuzz:envelopecsv

fuzz: deps
	$(SAN_CONFIGURE)
	$(TIMED) fuzz build cmake --build $(SAN_BUILD) -j $(JOBS) --target fuzz_targets
	$(TIMED) fuzz run scripts/run-fuzz $(SAN_BUILD)/tests/fuzz $(FUZZ_SECONDS) $(JOBS) $(FUZZ_TARGETS)

# Every benchmark program in turn; the last line counts the figures printed
# beside a goal and how many meet it.
bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVELA_BENCH=ON -DORVELA_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	for b in $(BENCH_BUILD)/bench/bench_*; do echo "== $$b"; \
	  $$b || { echo "bench failed: $$b"; break; }; done | tee $(BENCH_BUILD)/bench.log
	! grep -q '^bench failed:' $(BENCH_BUILD)/bench.log
	@met=$$(grep -o 'meets goal' $(BENCH_BUILD)/bench.log | wc -l); \
	missed=$$(grep -o 'misses goal' $(BENCH_BUILD)/bench.log | wc -l); \
	unmeasured=$$(grep -o 'not measured' $(BENCH_BUILD)/bench.log | wc -l); \
	echo "make bench: $$((met + missed + unmeasured)) figures with a goal, $$met met, $$missed missed, $$unmeasured not measured"

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(TSAN_BUILD) $(BENCH_BUILD) $(TIMES_FILE)
