-- Registry database (MariaDB, InnoDB, utf8mb4). Statements end with ";" at
-- the end of a line and may be run again on an existing registry: tables are
-- created when missing. Every table that belongs to one store carries its
-- CNPJ. Keys are auto-increment integers.

CREATE TABLE IF NOT EXISTS Empresa (
  emp_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  emp_cpf_cnpj VARCHAR(20) NOT NULL,
  emp_rg_ie VARCHAR(20),
  emp_nome VARCHAR(200),
  emp_nome_fantasia VARCHAR(50),
  emp_logradouro VARCHAR(100),
  emp_numero VARCHAR(10),
  emp_complemento VARCHAR(30),
  emp_bairro VARCHAR(100),
  emp_cep VARCHAR(9),
  emp_cidade VARCHAR(50),
  emp_uf VARCHAR(2),
  emp_fone VARCHAR(20),
  emp_celular VARCHAR(20),
  emp_email VARCHAR(100),
  emp_site VARCHAR(100),
  emp_frase VARCHAR(100),
  emp_modelo_nf VARCHAR(10),
  emp_serie_nf VARCHAR(10),
  emp_regime_tributario VARCHAR(100),
  emp_cnae VARCHAR(20),
  emp_insc_municipal VARCHAR(20),
  emp_insc_est_subst VARCHAR(20),
  emp_cod_munic_ibge VARCHAR(7),
  emp_cod_uf_ibge VARCHAR(2),
  emp_pais VARCHAR(20),
  emp_crt VARCHAR(1),
  emp_certificado_digital VARCHAR(300),
  emp_data_implantacao VARCHAR(20),
  emp_smtp VARCHAR(50),
  emp_smtp_porta VARCHAR(10),
  emp_smtp_usuario VARCHAR(50),
  emp_smtp_senha VARCHAR(50),
  emp_conexao_ssl VARCHAR(1),
  emp_nome_banco VARCHAR(255),
  emp_ativo CHAR(1) NOT NULL DEFAULT 'S',
  UNIQUE KEY uk_empresa_cnpj (emp_cpf_cnpj)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Empresa_Nivel_Acesso (
  tna_id INT NOT NULL PRIMARY KEY,
  tna_nome VARCHAR(30) NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

INSERT IGNORE INTO Empresa_Nivel_Acesso (tna_id, tna_nome) VALUES (1, 'ADMINISTRADOR'), (2, 'COLABORADOR'), (3, 'VISITANTE');

CREATE TABLE IF NOT EXISTS Empresa_Usuario (
  tus_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tus_cnpj_empresa VARCHAR(20) NOT NULL,
  tus_nome VARCHAR(50) NOT NULL,
  tus_email VARCHAR(100),
  tus_senha VARCHAR(255),
  tus_nivel INT,
  tus_ativo CHAR(1) NOT NULL DEFAULT 'S',
  tus_permissao VARCHAR(100),
  tus_logado CHAR(1) DEFAULT 'N',
  tus_ultimo_acesso DATE,
  KEY ix_usuario_empresa (tus_cnpj_empresa, tus_nome)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Configuracao (
  tcf_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tcf_versao_zol DOUBLE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Agenda_Compromisso (
  tag_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tag_empresa VARCHAR(20) NOT NULL,
  tag_funcionario VARCHAR(50),
  tag_data DATE,
  tag_hora VARCHAR(5),
  tag_descricao VARCHAR(500),
  KEY ix_agenda_empresa (tag_empresa, tag_funcionario, tag_data)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Contas_Pagar_Pgto (
  cpp_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  cpp_cod_cpgto INT,
  cpp_cnpj_empresa VARCHAR(20) NOT NULL,
  cpp_data_vencimento DATE,
  cpp_valor DECIMAL(15,2),
  cpp_data_pgto DATE,
  cpp_valor_pago DECIMAL(15,2),
  cpp_tipo_pgto VARCHAR(20),
  cpp_banco VARCHAR(20),
  cpp_agencia VARCHAR(20),
  cpp_conta VARCHAR(20),
  cpp_num_documento INT,
  cpp_observacao VARCHAR(500),
  KEY ix_pgto_empresa (cpp_cnpj_empresa, cpp_data_vencimento),
  KEY ix_pgto_conta (cpp_cod_cpgto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS IPVA (
  tip_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tip_final_placa VARCHAR(1) NOT NULL,
  tip_vencto DATE NOT NULL,
  KEY ix_ipva_final (tip_final_placa),
  KEY ix_ipva_vencto (tip_vencto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Reference price tables (FIPE): makes, models and the value of each model
-- by model year and fuel. Filled outside the program; read by the vehicle
-- register.
CREATE TABLE IF NOT EXISTS fp_marca (
  codigo_marca INT NOT NULL PRIMARY KEY,
  marca VARCHAR(50) NOT NULL,
  KEY ix_fp_marca_nome (marca)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS fp_modelo (
  codigo_modelo INT NOT NULL PRIMARY KEY,
  codigo_marca INT NOT NULL,
  modelo VARCHAR(100) NOT NULL,
  codigo_fipe VARCHAR(20),
  KEY ix_fp_modelo_marca (codigo_marca, modelo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS fp_ano (
  codigo_ano INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  codigo_modelo INT NOT NULL,
  ano VARCHAR(10) NOT NULL,
  combustivel VARCHAR(20),
  valor DECIMAL(15,2),
  KEY ix_fp_ano_modelo (codigo_modelo, ano)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Fiscal product codes (NCM) offered by the NCM picker. Filled outside the
-- program.
CREATE TABLE IF NOT EXISTS NCM (
  TMC_CODIGO VARCHAR(10) NOT NULL PRIMARY KEY,
  TMC_DESCRICAO VARCHAR(500)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The web catalogue: one row per store (TAT_CNPJ_CPF) and plate, posted from
-- the accessories window. TAT_EXIBIR "S" shows the vehicle on the site.
CREATE TABLE IF NOT EXISTS Site_Veiculos (
  TAT_ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  TAT_CNPJ_CPF VARCHAR(20) NOT NULL,
  TAT_PLACA VARCHAR(20) NOT NULL,
  TAT_MARCA VARCHAR(50),
  TAT_MODELO VARCHAR(100),
  TAT_ANO_FABRICACAO VARCHAR(4),
  TAT_ANO_MODELO VARCHAR(5),
  TAT_COR VARCHAR(20),
  TAT_COMBUSTIVEL VARCHAR(20),
  TAT_KM VARCHAR(50),
  TAT_CHASSI VARCHAR(20),
  TAT_RENAVAN VARCHAR(20),
  TAT_NCM VARCHAR(8),
  TAT_CAMBIO VARCHAR(20),
  TAT_ACESSORIO1 CHAR(1),
  TAT_ACESSORIO2 CHAR(1),
  TAT_ACESSORIO3 CHAR(1),
  TAT_ACESSORIO4 CHAR(1),
  TAT_ACESSORIO5 CHAR(1),
  TAT_ACESSORIO6 CHAR(1),
  TAT_ACESSORIO7 CHAR(1),
  TAT_ACESSORIO8 CHAR(1),
  TAT_ACESSORIO9 CHAR(1),
  TAT_ACESSORIO10 CHAR(1),
  TAT_ACESSORIO11 CHAR(1),
  TAT_ACESSORIO12 CHAR(1),
  TAT_ACESSORIO13 CHAR(1),
  TAT_ACESSORIO14 CHAR(1),
  TAT_ACESSORIO15 CHAR(1),
  TAT_ACESSORIO16 CHAR(1),
  TAT_ACESSORIO17 CHAR(1),
  TAT_ACESSORIO18 CHAR(1),
  TAT_ACESSORIO19 CHAR(1),
  TAT_ACESSORIO20 CHAR(1),
  TAT_ACESSORIO21 CHAR(1),
  TAT_ACESSORIO22 CHAR(1),
  TAT_ACESSORIO23 CHAR(1),
  TAT_ACESSORIO24 CHAR(1),
  TAT_ACESSORIO25 CHAR(1),
  TAT_ACESSORIO26 CHAR(1),
  TAT_ACESSORIO27 CHAR(1),
  TAT_ACESSORIO28 CHAR(1),
  TAT_ACESSORIO29 CHAR(1),
  TAT_ACESSORIO30 CHAR(1),
  TAT_ACESSORIO31 CHAR(1),
  TAT_ACESSORIO32 CHAR(1),
  TAT_ACESSORIO33 CHAR(1),
  TAT_ACESSORIO34 CHAR(1),
  TAT_ACESSORIO35 CHAR(1),
  TAT_ACESSORIO36 CHAR(1),
  TAT_ACESSORIO37 CHAR(1),
  TAT_ACESSORIO38 CHAR(1),
  TAT_ACESSORIO39 CHAR(1),
  TAT_PRECO DECIMAL(15,2),
  TAT_MENSAGEM VARCHAR(50),
  TAT_DESC_ACES_NET VARCHAR(1000),
  TAT_DESC_ACESSORIO VARCHAR(58),
  TAT_MODELO_FIPE VARCHAR(100),
  TAT_FOTO_DIREITA MEDIUMBLOB,
  TAT_FOTO_ESQUERDA MEDIUMBLOB,
  TAT_FOTO_FRENTE MEDIUMBLOB,
  TAT_FOTO_TRASEIRA MEDIUMBLOB,
  TAT_FOTO_BANCOT MEDIUMBLOB,
  TAT_FOTO_BANCOD MEDIUMBLOB,
  TAT_FOTO_PAINEL MEDIUMBLOB,
  TAT_FOTO_MOTOR MEDIUMBLOB,
  TAT_EMAIL VARCHAR(100),
  TAT_EXIBIR CHAR(1) NOT NULL DEFAULT 'S',
  UNIQUE KEY uk_site_veiculos (TAT_CNPJ_CPF, TAT_PLACA)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Cliente_Profissao (
  tcp_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tcp_profissao VARCHAR(20) NOT NULL,
  UNIQUE KEY uk_profissao (tcp_profissao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Accounts payable of each store: the payable (empenho), its line items and
-- the lookup lists of its boxes. The installments are Contas_Pagar_Pgto.
CREATE TABLE IF NOT EXISTS Contas_Pagar (
  cpg_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  cpg_cod_empr VARCHAR(20) NOT NULL,
  cpg_conta_despesa VARCHAR(50),
  cpg_cod_ficha INT,
  cpg_categoria VARCHAR(50),
  cpg_credor VARCHAR(50),
  cpg_data_despesa DATE,
  cpg_valor_despesa DECIMAL(15,2),
  cpg_titulo VARCHAR(11),
  cpg_tt_pago DECIMAL(15,2),
  KEY ix_cpg_empresa_data (cpg_cod_empr, cpg_data_despesa),
  KEY ix_cpg_empresa_ficha (cpg_cod_empr, cpg_cod_ficha)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Contas_Pagar_Det (
  cpgd_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  cpgd_cod_cp INT NOT NULL,
  cpgd_quantidade DECIMAL(15,2),
  cpgd_decricao VARCHAR(100),
  cpgd_valor DECIMAL(15,2),
  cpgd_valor_total DECIMAL(15,2),
  KEY ix_cpgd_conta (cpgd_cod_cp)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Contas_Conta (
  tcc_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tcc_cnpj_empresa VARCHAR(20) NOT NULL,
  tcc_decricao VARCHAR(50) NOT NULL,
  UNIQUE KEY uk_contas_conta (tcc_cnpj_empresa, tcc_decricao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Contas_Credor (
  tcc_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tcc_cnpj_empresa VARCHAR(20) NOT NULL,
  tcc_credor VARCHAR(50) NOT NULL,
  UNIQUE KEY uk_contas_credor (tcc_cnpj_empresa, tcc_credor)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Contas_Categoria (
  tcc_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tcc_categoria VARCHAR(50) NOT NULL,
  UNIQUE KEY uk_contas_categoria (tcc_categoria)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ICMS rates between states: one row per origin and destination state; the
-- row whose origin is its destination holds that state's internal rate and
-- base index (tii_base_calculo, % of the value taxed, kept as text). Shared
-- by all stores; read by the invoice rules.
CREATE TABLE IF NOT EXISTS ICMS_Inter (
  tii_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tii_origem CHAR(2) NOT NULL,
  tii_destino CHAR(2) NOT NULL,
  tii_alicota DECIMAL(7,2),
  tii_base_calculo VARCHAR(10),
  UNIQUE KEY uk_icms_inter (tii_origem, tii_destino)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Financing returns, shared by all stores and kept up to date outside the
-- program: each bank's tax rates by name, the return rate of each return
-- index and the ILA rate of each month. Rates of Banco and Banco_Retorno are
-- fractions (0.05 = 5 %); Alicota_Ila is in percent.
CREATE TABLE IF NOT EXISTS Banco (
  tbc_banco VARCHAR(20) NOT NULL PRIMARY KEY,
  tbc_iss DECIMAL(9,6),
  tbc_imposto_renda DECIMAL(9,6),
  tbc_iptu_nf DECIMAL(9,6),
  tbc_plus DECIMAL(9,6),
  tbc_plus_desc DECIMAL(9,6)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Banco_Retorno (
  Indice_Retorno INT NOT NULL PRIMARY KEY,
  Valor_Retorno DECIMAL(9,6)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Banco_Ila (
  Ano_Ila INT NOT NULL,
  Mes_Ila INT NOT NULL,
  Alicota_Ila DECIMAL(9,4),
  PRIMARY KEY (Ano_Ila, Mes_Ila)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Follow-up contacts of the relationship centre, the last-purchase list and
-- the order list (tct_origem). A new contact is open ('N') and pending ('').
CREATE TABLE IF NOT EXISTS Contato (
  tct_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tct_cnpj_empresa VARCHAR(20) NOT NULL,
  tct_data_inicio DATE,
  tct_data_agenda DATE,
  tct_origem VARCHAR(20),
  tct_finaliza CHAR(1) NOT NULL DEFAULT 'N',
  tct_cod_cliente VARCHAR(20),
  tct_nome_cliente VARCHAR(100),
  tct_fone1 VARCHAR(20),
  tct_fone2 VARCHAR(20),
  tct_fone3 VARCHAR(20),
  tct_descricao VARCHAR(500),
  tct_conversa TEXT,
  tct_status VARCHAR(20) NOT NULL DEFAULT '',
  KEY ix_contato_agenda (tct_cnpj_empresa, tct_finaliza, tct_data_agenda),
  KEY ix_contato_cliente (tct_cnpj_empresa, tct_cod_cliente, tct_origem)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Vehicles customers look for (tbp_procura) or offer (tbp_oferta).
CREATE TABLE IF NOT EXISTS Pedido (
  tbp_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tbp_cnpj_empresa VARCHAR(20) NOT NULL,
  tbp_data DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  tbp_nome VARCHAR(100),
  tbp_telefone VARCHAR(20),
  tbp_email VARCHAR(100),
  tbp_observacao VARCHAR(500),
  tbp_procura VARCHAR(100),
  tbp_procura_vlr DECIMAL(15,2),
  tbp_oferta VARCHAR(100),
  tbp_oferta_vlr DECIMAL(15,2),
  tbp_finaliza CHAR(1) NOT NULL DEFAULT 'N',
  tbp_motivo VARCHAR(200),
  tbp_por_oferta CHAR(1) NOT NULL DEFAULT 'N',
  tbp_status VARCHAR(20),
  KEY ix_pedido_empresa (tbp_cnpj_empresa, tbp_finaliza)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- IBS and CBS rates of the tax reform (LC 214/2025), national, in percent:
-- one row per validity period (no end: until a newer row starts). 2026 is
-- the test year. Kept up to date outside the program; the invoice reads the
-- row of its emission date.
CREATE TABLE IF NOT EXISTS Aliquota_IBS_CBS (
  aic_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  aic_inicio DATE NOT NULL,
  aic_fim DATE,
  aic_cbs DECIMAL(7,4) NOT NULL,
  aic_ibs_uf DECIMAL(7,4) NOT NULL,
  aic_ibs_mun DECIMAL(7,4) NOT NULL,
  UNIQUE KEY uk_aliquota_ibs_cbs (aic_inicio)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

INSERT IGNORE INTO Aliquota_IBS_CBS (aic_inicio, aic_fim, aic_cbs, aic_ibs_uf, aic_ibs_mun) VALUES ('2026-01-01', '2026-12-31', 0.9000, 0.1000, 0.0000);
